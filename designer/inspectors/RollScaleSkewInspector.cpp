/*
 * Edits seven numeric shape properties through one table, _pairs, whose rows tie a QLShape getter
 * and a setter selector to a text field and a thumb wheel. buildInterface creates the controls for
 * the rows, resetInspector shows the shape's values in them, and takeValueFromControl sends a
 * changed control back through the same table. The point of rotation switch stands apart, since it
 * changes a setting of DrawView and not of a shape.
 */
#include "designer/inspectors/RollScaleSkewInspector.h"

#include "designer/editor/DrawView.h"
#include "designer/widgets/QLInspectorView.h"

#include "engine/model/QLShape.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanel.h"

using namespace ql::inspector;

// The rows must stand in the order of the Pair enum, which indexes them: ScaleX is 3 and finds the
// "Scale X" row. The empty last two members are the controls, missing until the interface is
// built, so textField and thumbWheel must not be called before then.
RollScaleSkewInspector::RollScaleSkewInspector()
    : _pairs {{
          {"Rotation", &QLShape::roll, "setRoll:", "Rotation", PairDisplay::WholeNumbers, {}, {}},
          {"Center X", &QLShape::pointOfRotationX, "setPointOfRotationX:", "Change Point of Rotation", PairDisplay::WholeNumbers, {}, {}},
          {"Center Y", &QLShape::pointOfRotationY, "setPointOfRotationY:", "Change Point of Rotation", PairDisplay::WholeNumbers, {}, {}},
          {"Scale X", &QLShape::scaleX, "setScaleX:", "Scale Change", PairDisplay::OneDecimal, {}, {}},
          {"Scale Y", &QLShape::scaleY, "setScaleY:", "Scale Change", PairDisplay::OneDecimal, {}, {}},
          {"Skew X", &QLShape::skewX, "setSkewX:", "Skew Change", PairDisplay::WholeNumbers, {}, {}},
          {"Skew Y", &QLShape::skewY, "setSkewY:", "Skew Change", PairDisplay::WholeNumbers, {}, {}},
      }}
{
}

RollScaleSkewInspector::~RollScaleSkewInspector() = default;

// The name takeValueFromControl: must stay the same as the action string in buildInterface.
void RollScaleSkewInspector::setUpClass(Class& record)
{
    record.addMethod("inspectorForInspectorView:", &RollScaleSkewInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &RollScaleSkewInspector::resetInspector);
    record.addMethod("inspectorWindowTitle", &RollScaleSkewInspector::inspectorWindowTitle);
    record.addMethod("takeValueFromControl:", &RollScaleSkewInspector::takeValueFromControl);
    record.addMethod("control:textShouldEndEditing:", &RollScaleSkewInspector::controlTextShouldEndEditing);
}

void RollScaleSkewInspector::buildInterface(NSObject& owner)
{
    auto& inspector = dynamic_cast<RollScaleSkewInspector&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 272, 310), NSTitledWindowMask, NSBackingStoreBuffered, true);
    NSView& view = *panel->contentView();
    const char* take = "takeValueFromControl:";
    // A view onto the inspector's own array, not a copy, so the controls made below end up in
    // _pairs.
    std::span<ValuePair> pairs(inspector._pairs);
    // Each call covers neighbouring rows that share a range: subspan(PorX, 2) takes both centre
    // rows with -100 to 100. Rows are 30 points apart, so that group starts at 240 and the next at
    // 180.
    addPairs(view, 270, pairs.subspan(Roll, 1), -180, 180, &inspector, take);
    addPairs(view, 240, pairs.subspan(PorX, 2), -100, 100, &inspector, take);
    addPairs(view, 180, pairs.subspan(ScaleX, 2), -2, 2, &inspector, take);
    addPairs(view, 120, pairs.subspan(SkewX, 2), -45, 45, &inspector, take);
    inspector._showPointOfRotationSwitch = addSwitch(view, NSMakeRect(10, 30, 240, 22), "Show Point of Rotation",
                                                     &inspector, take);
    inspector._inspector = panel;
}

// The first call loads the panel and swaps it for its content view. On later calls _inspector is
// no window, the cast gives null and the same view is returned. A failed load returns null and is
// tried again next time.
Ref<NSObject> RollScaleSkewInspector::inspectorForInspectorView(NSObject*)
{
    if (!_inspector)
        NSLoadInterfaceFile(*NSString::stringWithUTF8String("RollScaleSkewInspector"), this);
    if (auto panel = ref_cast<NSWindow>(_inspector))
        _inspector = ql::takeContentView(*panel);
    return _inspector;
}

Ref<NSString> RollScaleSkewInspector::inspectorWindowTitle() const
{
    return NSString::stringWithUTF8String("Attributes Inspector(Roll/Scale/Skew)");
}

void RollScaleSkewInspector::resetInspector(NSObject*)
{
    // The switch is made last in buildInterface, so its absence means there are no controls to
    // fill yet.
    if (!_showPointOfRotationSwitch)
        return;
    QLShape* shape = inspectedShape();
    // A shape that may not be edited is treated like none at all: the pairs get null. The switch
    // keeps its state, as it does not depend on the selection.
    showPairs(_pairs, isEditable(shape) ? shape : nullptr);
}

void RollScaleSkewInspector::takeValueFromControl(NSObject* sender)
{
    // The switch shares its action with the fields and wheels but has no row in _pairs, so it is
    // told apart by identity and handled first.
    if (sender == _showPointOfRotationSwitch.get()) {
        DrawView::setShowPointOfRotation(_showPointOfRotationSwitch->state() == NSOnState);
        return;
    }
    applyPairValue(_pairs, sender);
}

// The kit's fields send their action whenever editing ends.
bool RollScaleSkewInspector::controlTextShouldEndEditing(NSObject*, NSObject*)
{
    return true;
}
