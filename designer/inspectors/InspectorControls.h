// What the shape inspectors share: the shapes they show and change (those of the main editing
// view), the titled undo groups their changes go into, the pairing of a wheel with a text field,
// and the small builders of their panels' controls.
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSControl.h"
#include "platform/kit/NSTextField.h"

#include <span>

class NSView;
class QLShape;

namespace ql::inspector {

// The main view's selected-or-super-selected shape; nullptr without a main view or a shape.
QLShape* inspectedShape();
// The shapes a change applies to: the selected shapes, else the super-selected one.
Ref<NSArray> inspectedShapes();
// A shape the inspectors may change: it exists, is not locked and has a parent (a page's root
// shape has none).
bool isEditable(const QLShape* shape);

// Sends the setter with the value to every inspected shape inside one undo group of that title.
// A control that sends its action continuously while dragged leaves one undo step, the first.
void applyFloat(const char* title, const char* setter, float value);
void applyBool(const char* title, const char* setter, bool value);
void applyInt(const char* title, const char* setter, int value);
void applyObject(const char* title, const char* setter, const Ref<NSObject>& value);

// How the field of a wheel and field pair shows the wheel's value.
enum class PairDisplay {
    WholeNumbers, // the wheel's integer value
    OneDecimal,   // the wheel's value to one decimal, rounding toward zero after adding 0.05
};
// The control the sender is not takes the sender's value: the field shows the wheel as the
// display says, the wheel takes the field's value (its integer part when integralWheel).
// Answers the field's value, which is what the shapes get.
float takePairedValue(NSObject* sender, NSTextField& field, NSControl& wheel, PairDisplay display,
                      bool integralWheel = false);
// 0.1 times the integer part, toward zero, of (value + 0.05) / 0.1.
float oneDecimal(float value);

// Shows a value in a pair and enables both; an empty field and disabled controls without one.
void showPair(NSTextField& field, NSControl& wheel, const float* value, bool wholeNumberWheel = false);

// A wheel and field pair of an inspector: the shape value it shows, the setter it drives and
// the title of the undo group.
struct ValuePair {
    const char* label;
    float (QLShape::*getter)() const;
    const char* setter;
    const char* undoTitle;
    PairDisplay display;
    Ref<NSTextField> field;
    Ref<NSControl> wheel;
};
// Builds the pairs, one row each, from the top of the view down: label, field, wheel with the
// visible range.
void addPairs(NSView& view, float top, std::span<ValuePair> pairs, float wheelMin, float wheelMax, NSObject* target,
              const char* action);
// Refreshes every pair from the shape; empties and disables them without one.
void showPairs(std::span<ValuePair> pairs, const QLShape* shape);
// The pair the sender belongs to takes the sender's value and applies it; NO when it is none.
bool applyPairValue(std::span<ValuePair> pairs, NSObject* sender);

// Builders: controls added to the view at the frame, sending the action to the target.
Ref<NSTextField> addLabel(NSView& view, NSRect frame, const char* text);
Ref<NSTextField> addField(NSView& view, NSRect frame, NSObject* target, const char* action);
// A field that sends no action: its delegate applies it when typing ends.
Ref<NSTextField> addDelegatedField(NSView& view, NSRect frame, NSObject& delegate);
Ref<NSButton> addSwitch(NSView& view, NSRect frame, const char* title, NSObject* target, const char* action);
Ref<NSButton> addButton(NSView& view, NSRect frame, const char* title, NSObject* target, const char* action);
// A horizontal wheel whose visible range runs from min to max.
Ref<NSControl> addWheel(NSView& view, NSRect frame, float min, float max, NSObject* target, const char* action);

} // namespace ql::inspector
