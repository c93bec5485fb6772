/*
 * Carries values between the controls of an inspector and the shapes selected in the main draw
 * view. A control's action reaches applyPairValue, which brings the field and the wheel into step
 * through takePairedValue and hands the field's number to applyFloat, and that sends the setter to
 * the inspected shapes by selector. showPairs runs the other way, from a shape's getters into the
 * controls. addPairs has to run before showPairs, because the pairs start without controls and
 * showPairs dereferences both of them. The selection is looked up anew on each call, so nothing
 * here holds on to a shape.
 */
#include "designer/inspectors/InspectorControls.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/ThumbWheel.h"

#include "engine/foundation/NSArray+Quillora.h"
#include "engine/model/QLShape.h"
#include "platform/foundation/Format.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSFont.h"

#include <cmath>

namespace ql::inspector {

QLShape* inspectedShape()
{
    DrawView* view = DrawView::mainDrawView();
    return view ? view->selectedOrSuperSelectedShape() : nullptr;
}

Ref<NSArray> inspectedShapes()
{
    DrawView* view = DrawView::mainDrawView();
    return view ? view->selectedShapesOrSuperSelectedShape() : NSArray::array();
}

bool isEditable(const QLShape* shape)
{
    return shape && !shape->locked() && shape->parent();
}

namespace {

// One undo group around the change; a wheel's drag sends its action on every move, and only
// the first of them is recorded.
template <class Apply>
void applyInGroup(const char* title, Apply apply)
{
    {
        // The inner block ends the group's lifetime before recording is disabled below, so the
        // group spans just the setter messages.
        QLUndoGroup group(title);
        apply(*inspectedShapes());
    }
    // A drag through 10, 11 and 12 records the step to 10, so one undo goes back to the value
    // before the drag. The manager can be null, and then the values are still applied.
    if (QLUndoManager* manager = QLUndoManager::processUndoManager())
        manager->disableTillEndOfMouseLoop();
}

} // namespace

// Of the four apply functions this one alone goes through applyInGroup; the other three open a
// plain group and leave recording on after it.
void applyFloat(const char* title, const char* setter, float value)
{
    applyInGroup(title, [&](const NSArray& shapes) {
        // The setter is found by name at run time and is handed a float, so the string must name a
        // selector that takes one float argument.
        ql::makeObjectsPerformSelectorWithFloatValue(shapes, SEL(setter), value);
    });
}

void applyBool(const char* title, const char* setter, bool value)
{
    QLUndoGroup group(title);
    ql::makeObjectsPerformSelectorWithBOOLValue(*inspectedShapes(), SEL(setter), value);
}

void applyInt(const char* title, const char* setter, int value)
{
    QLUndoGroup group(title);
    ql::makeObjectsPerformSelectorWithIntValue(*inspectedShapes(), SEL(setter), value);
}

void applyObject(const char* title, const char* setter, const Ref<NSObject>& value)
{
    QLUndoGroup group(title);
    inspectedShapes()->makeObjectsPerformSelector(SEL(setter), value);
}

float oneDecimal(float value)
{
    // For 2.37 the quotient is 24.2, cut to 24, which gives 2.4. The cut goes toward zero, so
    // -2.37 becomes -23.2, then -23, and gives -2.3.
    return 0.1f * std::trunc((value + 0.05f) / 0.1f);
}

float takePairedValue(NSObject* sender, NSTextField& field, NSControl& wheel, PairDisplay display, bool integralWheel)
{
    // The sender's identity decides the direction of the copy. A sender that is neither control
    // changes nothing, and the field's present value is still returned.
    if (sender == &wheel) {
        // The %g conversion prints six significant digits, which hides the float's tail: 0.1f
        // times 24 shows as 2.4.
        if (display == PairDisplay::OneDecimal)
            field.setStringValue(*NSString::stringWithUTF8String(formatText("%g", oneDecimal(wheel.floatValue()))));
        else
            field.setIntValue(wheel.intValue());
    } else if (sender == &field) {
        wheel.setFloatValue(integralWheel ? std::trunc(field.floatValue()) : field.floatValue());
    }
    // Read after the copy, so a wheel's value arrives as the field displays it: a wheel at 2.37
    // with OneDecimal yields 2.4 for the shapes.
    return field.floatValue();
}

void showPair(NSTextField& field, NSControl& wheel, const float* value, bool wholeNumberWheel)
{
    // The pointer tells "no value" apart from zero: a pointer to 0 shows 0 in enabled controls,
    // while null leaves the field empty and the wheel where it stood.
    field.setEnabled(value != nullptr);
    wheel.setEnabled(value != nullptr);
    if (!value) {
        field.setStringValue(*NSString::string());
        return;
    }
    field.setFloatValue(*value);
    // With wholeNumberWheel a value of 12.7 puts the wheel at 12, while the field keeps 12.7.
    wheel.setFloatValue(wholeNumberWheel ? std::trunc(*value) : *value);
}

void addPairs(NSView& view, float top, std::span<ValuePair> pairs, float wheelMin, float wheelMax, NSObject* target,
              const char* action)
{
    // Rows go down the view by lowering y, 30 points each: a top of 270 puts the second row at
    // 240. The label and the wheel sit 2 points higher than the field to line up with its text.
    float y = top;
    for (ValuePair& pair : pairs) {
        addLabel(view, NSMakeRect(10, y + 2, 76, 18), pair.label);
        // Field and wheel share one target and one action, so the receiving method must tell them
        // apart by its sender, as applyPairValue does.
        pair.field = addField(view, NSMakeRect(88, y, 60, 22), target, action);
        pair.wheel = addWheel(view, NSMakeRect(154, y + 2, 108, 18), wheelMin, wheelMax, target, action);
        y -= 30;
    }
}

void showPairs(std::span<ValuePair> pairs, const QLShape* shape)
{
    for (ValuePair& pair : pairs) {
        // The getter is a pointer to member, called on the shape given. The result lives in this
        // local, whose address is good only for the showPair call below.
        float value = shape ? (shape->*pair.getter)() : 0;
        showPair(*pair.field, *pair.wheel, shape ? &value : nullptr);
    }
}

bool applyPairValue(std::span<ValuePair> pairs, NSObject* sender)
{
    // Matching is by object identity and stops at the first pair that owns the sender. When no
    // pair does, no undo group is opened and no shape is touched.
    for (ValuePair& pair : pairs) {
        if (sender != pair.field.get() && sender != pair.wheel.get())
            continue;
        applyFloat(pair.undoTitle, pair.setter, takePairedValue(sender, *pair.field, *pair.wheel, pair.display));
        return true;
    }
    return false;
}

Ref<NSTextField> addLabel(NSView& view, NSRect frame, const char* text)
{
    Ref<NSTextField> label = NSTextField::labelWithString(frame, *NSString::stringWithUTF8String(text));
    label->setFont(NSFont::systemFontOfSize(11));
    view.addSubview(label);
    return label;
}

Ref<NSTextField> addField(NSView& view, NSRect frame, NSObject* target, const char* action)
{
    Ref<NSTextField> field = NSTextField::fieldWithString(frame, *NSString::string());
    field->setFont(NSFont::systemFontOfSize(11));
    field->setTarget(target);
    field->setAction(SEL(action));
    // The target doubles as the delegate, so one object gets both the action and the editing
    // messages such as control:textShouldEndEditing:.
    field->setDelegate(target);
    view.addSubview(field);
    return field;
}

Ref<NSTextField> addDelegatedField(NSView& view, NSRect frame, NSObject& delegate)
{
    Ref<NSTextField> field = addField(view, frame, &delegate, "");
    // The null selector replaces the action addField has set, while target and delegate stay in
    // place; the delegate alone then learns of an edit.
    field->setAction(SEL());
    return field;
}

Ref<NSButton> addSwitch(NSView& view, NSRect frame, const char* title, NSObject* target, const char* action)
{
    Ref<NSButton> button = addButton(view, frame, title, target, action);
    // A switch is an ordinary button from addButton, already in the view, turned into a borderless
    // checkbox.
    button->setButtonType(NSSwitchButton);
    button->setBordered(false);
    return button;
}

Ref<NSButton> addButton(NSView& view, NSRect frame, const char* title, NSObject* target, const char* action)
{
    Ref<NSButton> button = NSButton::buttonWithTitle(frame, *NSString::stringWithUTF8String(title), SEL(action), target);
    button->setFont(NSFont::systemFontOfSize(11));
    view.addSubview(button);
    return button;
}

Ref<NSControl> addWheel(NSView& view, NSRect frame, float min, float max, NSObject* target, const char* action)
{
    Ref<ThumbWheel> wheel = make<ThumbWheel>(frame);
    wheel->setVisibleMin(min);
    wheel->setVisibleMax(max);
    wheel->setTarget(target);
    wheel->setAction(SEL(action));
    view.addSubview(wheel);
    return wheel;
}

} // namespace ql::inspector
