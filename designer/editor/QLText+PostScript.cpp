// QLText(PostScript): texts on screen, laid out by the engine's own line breaker so that they
// break and place their glyphs as they print.
#include "designer/editor/QLShape+PostScript.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/GraphicsStateScope.h"
#include "designer/editor/QLColor+AppKitInterface.h"

#include "engine/graphics/QLColor.h"
#include "engine/model/QLText.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLTextLayout.h"

#include "platform/dps/DPSContext.h"
#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"

namespace ql {

namespace {

void frameRect(NSRect rect)
{
    PSnewpath();
    PSmoveto(NSMinX(rect), NSMinY(rect));
    PSlineto(NSMaxX(rect), NSMinY(rect));
    PSlineto(NSMaxX(rect), NSMaxY(rect));
    PSlineto(NSMinX(rect), NSMaxY(rect));
    PSclosepath();
    PSstroke();
}

// The hairline frame that shows where a text is while it is selected, empty or asks for it.
void drawSelectionFrame(QLText& text, DrawView& view)
{
    // A text with its own stroke needs no frame, and a derived view never shows one.
    if (text.drawsStroke() || view.derived())
        return;
    Ref<NSAttributedString> string = text.attributedString();
    // An unselected text is framed only when its string is null or empty or drawsSelectionRect
    // asks for it.
    if (!view.isShapeSelected(text) && (string && string->length() > 0) && !text.drawsSelectionRect())
        return;
    GraphicsStateScope saved;
    PSsetlinewidth(0);
    PSsetgray(NSLightGray);
    frameRect(text.bounds());
}

// Draws the fragments one by one, setting colour and font only when they change; black holds until
// a fragment brings a colour, and a fragment without one keeps the last.
void drawFragments(QLTextLayout& layout, NSRect layoutRect)
{
    DPSContext& context = *DPSGetCurrentContext();
    PSsetgray(0);
    Ref<QLColor> lastColour;
    Ref<QLFont> lastFont;
    QLTextLayout::Fragment fragment;
    while (layout.nextFragment(fragment)) {
        // Stopping here relies on fragments coming from top to bottom. With the rectangle's bottom
        // at 100 and a 12 point font, an origin at 87 reaches 99 and ends the loop; one at 88
        // still draws.
        if (fragment.origin.y + fragment.font->pointSize() < NSMinY(layoutRect))
            break;
        if (fragment.color && fragment.color != lastColour) {
            setColor(*fragment.color);
            lastColour = fragment.color;
        }
        if (fragment.font != lastFont) {
            Ref<NSFont> font = appKitVersion(*fragment.font);
            // The exception ends the loop and is caught in drawTextInView, which veils the text.
            if (!font)
                NSException::raiseFormat(NSInvalidArgumentException, "The screen has no font %@", fragment.font->fontName());
            font->set();
            lastFont = fragment.font;
        }
        if (fragment.underlined) {
            PSnewpath();
            PSmoveto(fragment.origin.x, fragment.origin.y + fragment.underlinePosition);
            PSsetlinewidth(fragment.underlineThickness);
            PSrlineto(fragment.underlineWidth, 0);
            PSstroke();
        }
        // Set after the underline, since stroking it leaves no current point for show.
        PSmoveto(fragment.origin.x, fragment.origin.y);
        context.show(fragment.chars);
    }
}

} // namespace

// The cast is unchecked, so this drawer fits only QLText and its subclasses. Outline and frame
// come before the clip, which would otherwise cut them at the layout rectangle.
void drawTextInView(QLShape& shape, DrawView& view)
{
    auto& text = static_cast<QLText&>(shape);
    drawShapeInView(text, view);
    drawSelectionFrame(text, view);
    NSRect layoutRect = text.textLayoutRect();
    GraphicsStateScope saved;
    PSrectclip(NSMinX(layoutRect), NSMinY(layoutRect), NSWidth(layoutRect), NSHeight(layoutRect));
    try {
        if (Ref<QLTextLayout> layout = text.beginTextLayout())
            drawFragments(*layout, layoutRect);
    } catch (const NSException& exception) {
        NSLog("Text Layout Error : %s\n", exception.reason());
        // Drops any path left half built by the fragment that failed.
        PSnewpath();
        PSsetgray(0.6667f);
        PSsetalpha(0.5f);
        PScompositerect(layoutRect.origin.x, layoutRect.origin.y, layoutRect.size.width, layoutRect.size.height, 2);
    }
}

} // namespace ql
