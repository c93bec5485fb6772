/*
 * Builds the inspector pages for the rectangle, text, image and embedded report tools. Each
 * builder makes a panel of one common size, fills its content view with controls that report to
 * the owner, and connects outlets by name; the panel itself goes to the outlet "_shapeInspector".
 * Simple pages are stacked from numbered rows by the small helpers, while the text page places its
 * controls at fixed heights. Outlet and action names are plain strings, so they must be kept in
 * step with the owner's class by hand.
 */
#include "designer/app/ToolInspectorFiles.h"

#include "designer/widgets/ThumbWheel.h"

#include "platform/kit/NSButton.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSScrollView.h"
#include "platform/kit/NSTextField.h"
#include "platform/kit/NSTextView.h"

namespace {

// The size of the attributes inspector's pages: the rows start at the top.
constexpr float s_width = 272;
constexpr float s_height = 310;
constexpr float s_rowHeight = 30;
constexpr float s_labelWidth = 90;

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// An inspector page; its content view is what the inspector shows.
Ref<NSPanel> inspectorPanel(const char* title)
{
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, s_width, s_height), NSTitledWindowMask, NSBackingStoreBuffered, true);
    panel->setTitle(*text(title));
    return panel;
}

// Gives the lower edge of a row, counted from 0 at the top; the added 1 is there because a view's
// origin is its bottom. Row 0 is at 310 - 20 - 30 = 260, row 1 at 230 and row 2 at 200.
float rowY(int row)
{
    return s_height - 20 - (row + 1) * s_rowHeight;
}

// A label and a field in the row; the field sends the action to the owner, also when typing
// ends, as the owner is its delegate.
Ref<NSTextField> fieldRow(NSPanel& panel, NSObject& owner, int row, const char* label, const char* action,
                          float fieldWidth = 80)
{
    float y = rowY(row);
    panel.contentView()->addSubview(NSTextField::labelWithString(NSMakeRect(10, y, s_labelWidth, 22), *text(label)));
    Ref<NSTextField> field = NSTextField::fieldWithString(NSMakeRect(10 + s_labelWidth, y, fieldWidth, 22), *text(""));
    field->setTarget(&owner);
    field->setAction(SEL(action));
    field->setDelegate(&owner);
    panel.contentView()->addSubview(field);
    return field;
}

// The wheel takes the space to the right of the field, less a gap of 8 and a margin of 10. The
// 50-point radius field ends at 150, so the wheel runs from 158 to 262. A field 150 wide would
// leave it only 4 points, so pair it with narrow fields.
Ref<ThumbWheel> wheelBeside(NSPanel& panel, NSObject& owner, NSTextField& field, const char* action)
{
    NSRect frame = field.frame();
    Ref<ThumbWheel> wheel = make<ThumbWheel>(NSMakeRect(NSMaxX(frame) + 8, NSMinY(frame) + 2, s_width - NSMaxX(frame) - 18, 18));
    wheel->setRadial();
    wheel->setTarget(&owner);
    wheel->setAction(SEL(action));
    panel.contentView()->addSubview(wheel);
    return wheel;
}

void buildRectTool(NSObject& owner)
{
    Ref<NSPanel> panel = inspectorPanel("Rectangle");
    // Field and wheel send the same action for the same value; the owner tells them apart by the
    // sender, using the two outlets.
    Ref<NSTextField> radius = fieldRow(*panel, owner, 0, "Corner radius:", "takeValueFromControl:", 50);
    Ref<ThumbWheel> wheel = wheelBeside(*panel, owner, *radius, "takeValueFromControl:");
    // A turn across the wheel rounds by 20 points; corners never turn inside out.
    wheel->setVisibleMin(0);
    // The visible range sets how far one turn goes, the absolute range what can be reached: 0 to
    // 1000 takes 1000 / 20 = 50 turns across the wheel.
    wheel->setVisibleMax(20);
    wheel->setBounded();
    wheel->setAbsoluteMin(0);
    wheel->setAbsoluteMax(1000);
    NSConnectOutlet(owner, "_radiusTextField", radius);
    NSConnectOutlet(owner, "_radiusThumbWheel", wheel);
    NSConnectOutlet(owner, "_shapeInspector", panel);
}

void buildImageTool(NSObject& owner)
{
    Ref<NSPanel> panel = inspectorPanel("Image");
    // Each field on this page has an action of its own, so the owner needs no comparison of
    // senders. The content view already holds the field when fieldRow returns it, so the result
    // can go straight to the outlet.
    NSConnectOutlet(owner, "_nameTextField", fieldRow(*panel, owner, 0, "Name:", "takeNameFromTextField:", 150));
    NSConnectOutlet(owner, "_typeTextField", fieldRow(*panel, owner, 1, "Type:", "takeTypeFromTextField:", 150));
    NSConnectOutlet(owner, "_pageNumberTextField",
                    fieldRow(*panel, owner, 2, "Page number:", "takePageNumberFromTextField:", 50));
    NSConnectOutlet(owner, "_shapeInspector", panel);
}

void buildRptShapeTool(NSObject& owner)
{
    Ref<NSPanel> panel = inspectorPanel("Embedded Report");
    NSConnectOutlet(owner, "_scaleFactorTextField", fieldRow(*panel, owner, 0, "Scale factor:", "takeValueFromControl:"));
    NSConnectOutlet(owner, "_offsetTextField", fieldRow(*panel, owner, 1, "Time offset:", "takeValueFromControl:"));
    float y = rowY(2);
    panel->contentView()->addSubview(NSTextField::labelWithString(NSMakeRect(10, y, s_labelWidth, 22), *text("Gap delay:")));
    // Placed by hand, as wheelBeside needs a field to stand next to and this row has none. The
    // wheel is 18 high against the label's 22, so the 2 added to y centres it.
    Ref<ThumbWheel> gapDelay = make<ThumbWheel>(NSMakeRect(10 + s_labelWidth, y + 2, 150, 18));
    gapDelay->setVisibleMin(0);
    gapDelay->setVisibleMax(5);
    gapDelay->setBounded();
    gapDelay->setAbsoluteMin(0);
    gapDelay->setAbsoluteMax(600);
    gapDelay->setTarget(&owner);
    gapDelay->setAction(SEL("takeValueFromControl:"));
    panel->contentView()->addSubview(gapDelay);
    // Despite the outlet's name, what is connected here is a ThumbWheel and not a text field.
    NSConnectOutlet(owner, "_gapDelayTextField", gapDelay);
    NSConnectOutlet(owner, "_shapeInspector", panel);
}

// Takes the lower edge itself, not a row number as fieldRow does. The button type is what turns
// the plain button into a switch.
Ref<NSButton> switchRow(NSPanel& panel, NSObject& owner, float y, const char* title)
{
    Ref<NSButton> button = NSButton::buttonWithTitle(NSMakeRect(10, y, s_width - 20, 20), *text(title), SEL("takeValueFromControl:"), &owner);
    button->setButtonType(NSSwitchButton);
    panel.contentView()->addSubview(button);
    return button;
}

// The text inspector: the text itself in a text view sharing its storage with the editor laid
// over the text, the selection-rect and wrap switches, the vertical alignment and the button
// that adds an overflow text.
void buildText(NSObject& owner)
{
    Ref<NSPanel> panel = inspectorPanel("Text");
    // The scroll view reaches from 150 to 300, and the controls below it stand at fixed heights. A
    // change of s_height therefore stretches or shrinks the text alone; below 160 nothing would be
    // left of it.
    Ref<NSScrollView> scroll = make<NSScrollView>(NSMakeRect(10, 150, s_width - 20, s_height - 160));
    scroll->setBorderType(NSBezelBorder);
    Ref<NSTextView> textView = make<NSTextView>(NSMakeRect(0, 0, s_width - 24, s_height - 164));
    scroll->setDocumentView(textView);
    panel->contentView()->addSubview(scroll);
    Ref<NSButton> selectionRect = switchRow(*panel, owner, 122, "Draws selection rectangle");
    Ref<NSButton> wraps = switchRow(*panel, owner, 98, "Wraps onto following pages");
    panel->contentView()->addSubview(NSTextField::labelWithString(NSMakeRect(10, 66, s_labelWidth, 22), *text("Vertical:")));
    Ref<NSPopUpButton> alignment = NSPopUpButton::popUpButtonWithFrame(NSMakeRect(10 + s_labelWidth, 66, 100, 22));
    // The items get the indexes 0, 1 and 2 in this order, so an owner that reads the selected
    // index depends on it.
    for (const char* title : {"Top", "Middle", "Bottom"})
        alignment->addItemWithTitle(*text(title));
    alignment->setTarget(&owner);
    alignment->setAction(SEL("takeValueFromControl:"));
    panel->contentView()->addSubview(alignment);
    Ref<NSButton> overflow =
        NSButton::buttonWithTitle(NSMakeRect(10, 30, 160, 24), *text("Add Overflow Text"), SEL("takeValueFromControl:"), &owner);
    panel->contentView()->addSubview(overflow);
    NSConnectOutlet(owner, "_textView", textView);
    NSConnectOutlet(owner, "_drawsSelectionRectSwitch", selectionRect);
    NSConnectOutlet(owner, "_wrapsSwitch", wraps);
    NSConnectOutlet(owner, "_verticalAlignmentPopUpButton", alignment);
    NSConnectOutlet(owner, "_createOverflowShapeButton", overflow);
    NSConnectOutlet(owner, "_shapeInspector", panel);
}

} // namespace

void registerToolInspectorFiles()
{
    // Each name has to be the one the page is asked for by, and each builder must be paired with
    // an owner that has the outlets it connects.
    NSRegisterInterfaceFile("QLRect", buildRectTool);
    NSRegisterInterfaceFile("QLText", buildText);
    NSRegisterInterfaceFile("QLImage", buildImageTool);
    NSRegisterInterfaceFile("QLRptShape", buildRptShapeTool);
}
