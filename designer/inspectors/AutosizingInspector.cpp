/*
 * Shows and edits the stretching and growing settings of the inspected shapes. A table of eight
 * flags pairs a QLShape getter with a setter selector, an undo title and a button, so
 * resetInspector and takeValueFromControl loop over the table instead of naming the flags. Control
 * starts in inspectorForInspectorView, which loads the interface on first use; resetInspector then
 * copies one shape's values into the controls, and a click comes back through takeValueFromControl
 * or setDefault. Only the two growth direction pop-ups are handled outside the table.
 */
#include "designer/inspectors/AutosizingInspector.h"

#include "designer/inspectors/InspectorControls.h"

#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/QLInspectorView.h"

#include "engine/model/QLShape.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanel.h"

using namespace ql::inspector;

namespace {

Ref<NSPopUpButton> addDirectionPopUp(NSView& view, NSRect frame, std::initializer_list<const char*> titles,
                                     NSObject* target)
{
    Ref<NSPopUpButton> button = NSPopUpButton::popUpButtonWithFrame(frame);
    for (const char* title : titles)
        button->addItemWithTitle(*NSString::stringWithUTF8String(title));
    button->setTarget(target);
    // The pop-ups share this action with the flag buttons, so takeValueFromControl has to tell
    // them apart by comparing the sender.
    button->setAction(SEL("takeValueFromControl:"));
    view.addSubview(button);
    return button;
}

} // namespace

// The order is fixed by position: buildInterface gives entries 0 to 5 the stretch buttons and 6
// and 7 the grow switches, and the header's accessors use the same indexes. Moving a row here
// without moving its title and frame would tie a button to the wrong setter. The buttons stay null
// until buildInterface runs.
AutosizingInspector::AutosizingInspector()
    : _flags {{
          {&QLShape::leftMarginStretches, "setLeftMarginStretches:", "Stretching Change", {}},
          {&QLShape::widthStretches, "setWidthStretches:", "Stretching Change", {}},
          {&QLShape::rightMarginStretches, "setRightMarginStretches:", "Stretching Change", {}},
          {&QLShape::topMarginStretches, "setTopMarginStretches:", "Stretching Change", {}},
          {&QLShape::heightStretches, "setHeightStretches:", "Stretching Change", {}},
          {&QLShape::bottomMarginStretches, "setBottomMarginStretches:", "Stretching Change", {}},
          {&QLShape::widthSizesToFit, "setWidthSizesToFit:", "Growing Change", {}},
          {&QLShape::heightSizesToFit, "setHeightSizesToFit:", "Growing Change", {}},
      }}
{
}

AutosizingInspector::~AutosizingInspector() = default;

void AutosizingInspector::setUpClass(Class& record)
{
    // The names must match the action strings used in buildInterface, since the controls reach
    // these methods by selector.
    record.addMethod("inspectorForInspectorView:", &AutosizingInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &AutosizingInspector::resetInspector);
    record.addMethod("inspectorWindowTitle", &AutosizingInspector::inspectorWindowTitle);
    record.addMethod("takeValueFromControl:", &AutosizingInspector::takeValueFromControl);
    record.addMethod("setDefault:", &AutosizingInspector::setDefault);
}

// The stretch buttons sit around and inside a square standing for the shape in its parent: the
// margins outside it, width and height across it.
void AutosizingInspector::buildInterface(NSObject& owner)
{
    // The reference cast throws std::bad_cast when the owner is of another class, before anything
    // is built.
    auto& inspector = dynamic_cast<AutosizingInspector&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 272, 310), NSTitledWindowMask, NSBackingStoreBuffered, true);
    NSView& view = *panel->contentView();
    const char* take = "takeValueFromControl:";
    addLabel(view, NSMakeRect(10, 282, 252, 18), "Stretching with the parent");
    const NSRect stretchFrames[] = {NSMakeRect(20, 200, 70, 22),  NSMakeRect(101, 200, 70, 22), NSMakeRect(182, 200, 70, 22),
                                    NSMakeRect(101, 250, 70, 22), NSMakeRect(101, 225, 70, 22), NSMakeRect(101, 150, 70, 22)};
    const char* stretchTitles[] = {"Left", "Width", "Right", "Top", "Height", "Bottom"};
    // Frames, titles and flags run in parallel, so index 3 is the Top button for
    // topMarginStretches.
    for (std::size_t index = 0; index < 6; ++index) {
        inspector._flags[index].button = addButton(view, stretchFrames[index], stretchTitles[index], &inspector, take);
        inspector._flags[index].button->setButtonType(NSPushOnPushOffButton);
    }
    addButton(view, NSMakeRect(182, 150, 80, 22), "Default", &inspector, "setDefault:");
    inspector._flags[6].button = addSwitch(view, NSMakeRect(10, 100, 120, 22), "Width grows", &inspector, take);
    inspector._widthGrowthDirectionPopUpButton =
        addDirectionPopUp(view, NSMakeRect(134, 100, 128, 22), {"Left", "Both Sides", "Right", "With Parent"}, &inspector);
    inspector._flags[7].button = addSwitch(view, NSMakeRect(10, 66, 120, 22), "Height grows", &inspector, take);
    inspector._heightGrowthDirectionPopUpButton =
        addDirectionPopUp(view, NSMakeRect(134, 66, 128, 22), {"Up", "Both Sides", "Down", "With Parent"}, &inspector);
    inspector._inspector = panel;
}

Ref<NSObject> AutosizingInspector::inspectorForInspectorView(NSObject*)
{
    if (!_inspector)
        NSLoadInterfaceFile(*NSString::stringWithUTF8String("AutosizingInspector"), this);
    // The cast succeeds only while _inspector still holds the panel. It is then replaced by its
    // content view, so later calls skip both steps and answer the same view.
    if (auto panel = ref_cast<NSWindow>(_inspector))
        _inspector = ql::takeContentView(*panel);
    return _inspector;
}

Ref<NSString> AutosizingInspector::inspectorWindowTitle() const
{
    return NSString::stringWithUTF8String("Attributes Inspector(Autosizing)");
}

void AutosizingInspector::resetInspector(NSObject*)
{
    // Without the pop-ups buildInterface has not run, and the flag buttons used below would be
    // null as well.
    if (!_widthGrowthDirectionPopUpButton)
        return;
    QLShape* shape = inspectedShape();
    bool editable = isEditable(shape);
    for (Flag& flag : _flags) {
        flag.button->setEnabled(editable);
        // The shape is read only once editable is known to be true; otherwise the buttons are
        // disabled and keep their last state.
        if (editable)
            flag.button->setState((shape->*flag.getter)() ? NSOnState : NSOffState);
    }
    // A direction can be chosen only while the shape grows along that axis; the && also keeps the
    // shape from being read when it is not editable.
    _widthGrowthDirectionPopUpButton->setEnabled(editable && shape->widthSizesToFit());
    _heightGrowthDirectionPopUpButton->setEnabled(editable && shape->heightSizesToFit());
    if (!editable)
        return;
    // The stored direction doubles as the item index, so the order of the titles in buildInterface
    // matters: a width direction of 2 selects "Right", a height direction of 2 "Down".
    _widthGrowthDirectionPopUpButton->selectItemAtIndex(shape->widthGrowthDirection());
    _heightGrowthDirectionPopUpButton->selectItemAtIndex(shape->heightGrowthDirection());
}

void AutosizingInspector::takeValueFromControl(NSObject* sender)
{
    // The sender is matched by identity first, which is what makes the static_cast to
    // NSPopUpButton below valid.
    if (sender == _widthGrowthDirectionPopUpButton.get() || sender == _heightGrowthDirectionPopUpButton.get()) {
        bool width = sender == _widthGrowthDirectionPopUpButton.get();
        int index = static_cast<int>(static_cast<NSPopUpButton&>(*sender).indexOfSelectedItem());
        applyInt("Growing Direction Change", width ? "setWidthGrowthDirection:" : "setHeightGrowthDirection:", index);
        return;
    }
    for (Flag& flag : _flags) {
        if (sender == flag.button.get()) {
            // The button's state is already the new value when its action arrives, so it is passed
            // on as it is, not inverted.
            applyBool(flag.undoTitle, flag.setter, flag.button->state() == NSOnState);
            return;
        }
    }
}

void AutosizingInspector::setDefault(NSObject*)
{
    // One group spans the loop, so the changes to several shapes are undone as a single step;
    // objects that are not a QLShape are passed over.
    QLUndoGroup group("Stretching Change");
    for (const Ref<NSObject>& object : *inspectedShapes()) {
        if (auto* shape = dynamic_cast<QLShape*>(object.get()))
            shape->setOnlyBottomAndRightMarginStretches();
    }
}
