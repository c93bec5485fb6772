/*
 * Lets a text field and a thumb wheel show and change the rounding radius of selected rectangles.
 * Their action first brings the other control into step, then reads the radius from the field, so
 * the field must be up to date before the shapes are set.
 */
#include "designer/tools/QLRectTool.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"

#include "engine/model/QLRect.h"

#include "platform/foundation/NSArray.h"

QLRectTool::QLRectTool() = default;

QLRectTool::~QLRectTool() = default;

void QLRectTool::setUpClass(Class& record)
{
    record.addMethod("takeValueFromControl:", &QLRectTool::takeValueFromControl);
    record.addProperty("_radiusTextField", &QLRectTool::radiusTextField, &QLRectTool::setRadiusTextField);
    record.addProperty("_radiusThumbWheel", &QLRectTool::radiusThumbWheel, &QLRectTool::setRadiusThumbWheel);
}

Class* QLRectTool::shapeClass() const
{
    return QLRect::staticClass();
}

void QLRectTool::resetInspector(NSObject*)
{
    DrawView* view = DrawView::mainDrawView();
    auto* rect = dynamic_cast<QLRect*>(view ? view->selectedOrSuperSelectedShape() : nullptr);
    // With something other than a rectangle selected, the controls keep the values they had.
    if (!rect)
        return;
    if (_radiusTextField)
        _radiusTextField->setFloatValue(rect->radius());
    if (_radiusThumbWheel)
        _radiusThumbWheel->setFloatValue(rect->radius());
}

void QLRectTool::takeValueFromControl(NSObject* sender)
{
    if (!_radiusTextField || !_radiusThumbWheel)
        return;
    // The wheel passes on a whole number, and the shapes get that too, since the radius is read
    // back from the field. Typed into the field, a fraction such as 2.5 is kept.
    if (sender == _radiusThumbWheel.get())
        _radiusTextField->setIntValue(_radiusThumbWheel->intValue());
    else if (sender == _radiusTextField.get())
        _radiusThumbWheel->setFloatValue(_radiusTextField->floatValue());
    else
        return;
    DrawView* view = DrawView::mainDrawView();
    if (!view)
        return;
    float radius = _radiusTextField->floatValue();
    QLUndoGroup group("Change Rounding Radius");
    for (const Ref<NSObject>& object : *view->selectedShapesOrSuperSelectedShape()) {
        // Other kinds of shapes in a mixed selection are passed over.
        if (auto* rect = dynamic_cast<QLRect*>(object.get()))
            rect->setRadius(radius);
    }
}
