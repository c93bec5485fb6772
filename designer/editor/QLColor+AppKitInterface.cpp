/*
 * Converts colours, fonts and paragraph styles between the engine's classes and the window
 * system's, in both directions. Colours pass through calibrated RGB either way, fonts through a
 * name and size or through a key, and paragraph styles field by field. A round trip can lose
 * detail: a paragraph style keeps three alignments and the places of its tabs, but not their
 * types. Font conversions can give null, so callers have to check them, while a colour that has no
 * RGB form turns black.
 */
#include "designer/editor/QLColor+AppKitInterface.h"

#include "engine/graphics/QLColor.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextTab.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSParagraphStyle.h"
#include "platform/kit/NSTextTab.h"

namespace ql {

namespace {

struct Components {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
};

// A space the engine cannot express in RGB (none today) draws black rather than failing a redraw.
Components calibratedRGBComponents(const QLColor& color)
{
    Components components;
    // May be null, in which case the original colour is asked for its components directly; that
    // call can raise for a space without RGB components.
    Ref<QLColor> rgb = color.colorUsingColorSpaceName(QLCalibratedRGBColorSpace);
    try {
        (rgb ? *rgb : color).getRedGreenBlueAlpha(&components.red, &components.green, &components.blue, &components.alpha);
    } catch (const NSException&) {
        // The getter may have filled some fields before it raised, so all four are set anew. Alpha
        // is kept, and a half transparent colour stays half transparent.
        components = Components {0, 0, 0, color.alphaComponent()};
    }
    return components;
}

} // namespace

Ref<NSColor> appKitVersion(const QLColor& color)
{
    Components c = calibratedRGBComponents(color);
    return NSColor::colorWithCalibratedRedGreenBlueAlpha(c.red, c.green, c.blue, c.alpha);
}

Ref<QLColor> nonAppKitVersion(const NSColor& color)
{
    Ref<NSColor> rgb = color.colorUsingColorSpaceName(*NSString::stringWithUTF8String(NSCalibratedRGBColorSpace));
    // Black with the original alpha matches the fallback in the other direction, and callers get a
    // colour rather than null.
    if (!rgb)
        return QLColor::colorWithCalibratedRedGreenBlueAlpha(0, 0, 0, color.alphaComponent());
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
    rgb->getRedGreenBlueAlpha(&red, &green, &blue, &alpha);
    return QLColor::colorWithCalibratedRedGreenBlueAlpha(red, green, blue, alpha);
}

void setColor(const QLColor& color)
{
    appKitVersion(color)->set();
}

Ref<NSFont> appKitVersion(const QLFont& font)
{
    Ref<NSString> name = font.fontName();
    // A font without a name gives null before any lookup is tried.
    return name ? NSFont::fontWithNameSize(*name, font.pointSize()) : nullptr;
}

Ref<QLFont> nonAppKitVersion(const NSFont& font)
{
    // The description serves as the lookup key, so its text has to agree with the form of the
    // engine's font keys.
    return QLFont::fontWithKey(*font.description());
}

Ref<NSParagraphStyle> appKitVersion(const QLParagraphStyle& style)
{
    Ref<NSMutableParagraphStyle> result = NSMutableParagraphStyle::paragraphStyle();
    result->setLineSpacing(style.lineSpacing());
    result->setParagraphSpacing(style.paragraphSpacing());
    result->setHeadIndent(style.headIndent());
    result->setTailIndent(style.tailIndent());
    result->setFirstLineHeadIndent(style.firstLineHeadIndent());
    result->setMinimumLineHeight(style.minimumLineHeight());
    switch (style.alignment()) {
    case 0:
        result->setAlignment(NSLeftTextAlignment);
        break;
    case 1:
        result->setAlignment(NSRightTextAlignment);
        break;
    // The reverse conversion gives 2 for centre, but other numbers land here too: a 5 becomes
    // centre and comes back as 2.
    default:
        result->setAlignment(NSCenterTextAlignment);
        break;
    }
    Ref<NSMutableArray> tabs = NSMutableArray::array();
    for (float location : style.getTabStops())
        tabs->addObject(NSTextTab::textTabWithTypeLocation(NSLeftTabStopType, location));
    // Set even when the array is empty, so that the tab stops a fresh style starts with do not
    // remain.
    result->setTabStops(tabs.get());
    return result;
}

Ref<QLParagraphStyle> nonAppKitVersion(const NSParagraphStyle& style)
{
    // Left is the fallback: justified text, for instance, matches neither test below and keeps 0.
    int alignment = 0;
    if (style.alignment() == NSRightTextAlignment)
        alignment = 1;
    else if (style.alignment() == NSCenterTextAlignment)
        alignment = 2;
    // Stays empty when the style has no tab array, and objects that are not tab stops are skipped,
    // so the engine's style is still handed an array.
    Ref<NSMutableArray> tabs = NSMutableArray::array();
    if (const Ref<NSArray>& stops = style.tabStops()) {
        for (const Ref<NSObject>& object : *stops) {
            if (auto tab = ref_cast<NSTextTab>(object))
                tabs->addObject(make<QLTextTab>(tab->location(), 0));
        }
    }
    return make<QLParagraphStyle>(style.lineSpacing(), style.paragraphSpacing(), style.headIndent(), style.tailIndent(),
                                  style.firstLineHeadIndent(), style.minimumLineHeight(), alignment, tabs.get());
}

} // namespace ql
