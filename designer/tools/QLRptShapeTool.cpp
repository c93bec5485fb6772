/*
 * Connects three inspector controls to the animation settings of embedded reports. resetInspector
 * copies one selected shape's values into the controls; takeValueFromControl goes the other way,
 * recognising the sender by its address and writing its value to the selected embedded reports
 * within one undo group.
 */
#include "designer/tools/QLRptShapeTool.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"

#include "engine/model/QLRptShape.h"

#include "platform/foundation/NSArray.h"

QLRptShapeTool::QLRptShapeTool() = default;

QLRptShapeTool::~QLRptShapeTool() = default;

void QLRptShapeTool::setUpClass(Class& record)
{
    record.addMethod("takeValueFromControl:", &QLRptShapeTool::takeValueFromControl);
    record.addProperty("_scaleFactorTextField", &QLRptShapeTool::scaleFactorTextField,
                       &QLRptShapeTool::setScaleFactorTextField);
    record.addProperty("_offsetTextField", &QLRptShapeTool::offsetTextField, &QLRptShapeTool::setOffsetTextField);
    // Despite its name this property holds a ThumbWheel, so the control connected to it must be
    // one.
    record.addProperty("_gapDelayTextField", &QLRptShapeTool::gapDelayTextField, &QLRptShapeTool::setGapDelayTextField);
}

Class* QLRptShapeTool::shapeClass() const
{
    return QLRptShape::staticClass();
}

void QLRptShapeTool::resetInspector(NSObject*)
{
    DrawView* view = DrawView::mainDrawView();
    auto* shape = dynamic_cast<QLRptShape*>(view ? view->selectedOrSuperSelectedShape() : nullptr);
    if (!shape)
        return;
    if (_scaleFactorTextField)
        _scaleFactorTextField->setFloatValue(shape->animScaleFactor());
    if (_offsetTextField)
        _offsetTextField->setFloatValue(shape->animOffset());
    if (_gapDelayTextField)
        _gapDelayTextField->setFloatValue(shape->animGapDelay());
}

void QLRptShapeTool::takeValueFromControl(NSObject* sender)
{
    // A nil sender is turned away here; further on it would equal the null pointer of a control
    // that was not connected.
    auto* control = dynamic_cast<NSControl*>(sender);
    DrawView* view = DrawView::mainDrawView();
    if (!control || !view)
        return;
    const char* title = nullptr;
    // Title and setter are chosen together, so one loop serves all three settings, and a further
    // control needs only its own branch.
    void (QLRptShape::*setter)(float) = nullptr;
    if (control == _scaleFactorTextField.get()) {
        title = "Change Animation Scale Factor";
        setter = &QLRptShape::setAnimScaleFactor;
    } else if (control == _offsetTextField.get()) {
        title = "Change Animation Time Offset";
        setter = &QLRptShape::setAnimOffset;
    } else if (control == _gapDelayTextField.get()) {
        title = "Change Animation Gap Delay";
        setter = &QLRptShape::setAnimGapDelay;
    } else {
        // Leaves before the undo group is opened, so an unknown sender creates none.
        return;
    }
    // Read once before any shape changes, so all of them receive the same value.
    float value = control->floatValue();
    QLUndoGroup group(title);
    for (const Ref<NSObject>& object : *view->selectedShapesOrSuperSelectedShape()) {
        if (auto* shape = dynamic_cast<QLRptShape*>(object.get()))
            (shape->*setter)(value);
    }
}
