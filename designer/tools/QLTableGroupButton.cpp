/*
 * Draws the button as a bezel with a caption and answers its press. setUpClass and registerDrawer
 * tie the functions here to the class, so events and drawing arrive through the runtime. A press
 * super-selects the parent, asks for the attributes inspector, then marks the button for
 * redrawing.
 */
#include "designer/tools/QLTableGroupButton.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLShape+PostScript.h"

#include "engine/foundation/NSObject+Quillora.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"

namespace {

bool yes(QLTableGroupButton&)
{
    return true;
}

// Neither handles nor selection marks: the button is a control, not a shape to edit.
int noHandles(QLTableGroupButton&)
{
    return 0;
}

void drawButtonInView(QLShape& shape, DrawView& view)
{
    static_cast<QLTableGroupButton&>(shape).drawInView(view);
}

} // namespace

QLTableGroupButton::QLTableGroupButton() = default;

QLTableGroupButton::QLTableGroupButton(const QLTableGroupButton& other) : QLShape(other)
{
}

QLTableGroupButton::~QLTableGroupButton() = default;

void QLTableGroupButton::setUpClass(Class& record)
{
    record.addMethod("acceptsEvents", &yes);
    record.addMethod("acceptsFirstEvent", &yes);
    record.addMethod("mouseDown:", &QLTableGroupButton::mouseDown);
    record.addMethod("handleCount", &noHandles);
}

void QLTableGroupButton::registerDrawer()
{
    ql::registerShapeDrawer(*staticClass(), &drawButtonInView);
}

void QLTableGroupButton::mouseDown(NSEvent*)
{
    // Selecting and opening the inspector run other code that may drop the last reference to this
    // button; keep holds it until _pressed is written.
    Ref<QLTableGroupButton> keep(this);
    if (DrawView* view = DrawView::mainDrawView())
        view->superSelectShape(parent());
    static const SEL show("showShapeSpecificAttributesInspector");
    // Looked up by name. When no manager or no such method is found, the press still super-selects
    // the parent and redraws.
    Ref<NSObject> inspectors = ql::sharedInstanceOfClass(NSClassFromString("QLInspectorManager"));
    if (inspectors && inspectors->respondsToSelector(show))
        inspectors->performSelector(show);
    _pressed = true;
    setNeedsDisplay(true);
}

void QLTableGroupButton::drawInView(DrawView&)
{
    NSRect rect = bounds();
    if (_pressed)
        NSDrawWhiteBezel(rect, rect);
    else
        NSDrawButton(rect, rect);
    // Cleared only after the branch above has read it, or the pressed bezel would never show.
    _pressed = false;
    static const Ref<NSFont> font = NSFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica-Bold"), 12);
    PSsetgray(NSBlack);
    NSDrawString(*NSString::stringWithUTF8String("Table Group"), *font, NSMakePoint(NSMinX(rect) + 5, NSMinY(rect) + 5));
}
