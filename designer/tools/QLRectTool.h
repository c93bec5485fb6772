// QLRectTool: creates rectangles (QLRect) by the base tool's click and drag; its inspector sets
// the rounding radius of the selected rectangles with a text field and a thumb wheel.
#pragma once

#include "designer/tools/Tool.h"

#include "designer/widgets/ThumbWheel.h"

#include "platform/kit/NSTextField.h"

class QLRectTool : public Tool {
    QL_OBJECT(QLRectTool, Tool)
public:
    ~QLRectTool() override;
    static void setUpClass(Class& record);
    Class* shapeClass() const override;

    void resetInspector(NSObject* inspectorView) override;
    // From either radius control: the other shows the value (whole numbers from the wheel), then
    // every selected shape takes the field's value under "Change Rounding Radius".
    void takeValueFromControl(NSObject* sender);

    const Ref<NSTextField>& radiusTextField() const { return _radiusTextField; }
    void setRadiusTextField(Ref<NSTextField> field) { _radiusTextField = std::move(field); }
    const Ref<ThumbWheel>& radiusThumbWheel() const { return _radiusThumbWheel; }
    void setRadiusThumbWheel(Ref<ThumbWheel> wheel) { _radiusThumbWheel = std::move(wheel); }

protected:
    QLRectTool();
    QLRectTool(const QLRectTool&) = default;

private:
    Ref<NSTextField> _radiusTextField;
    Ref<ThumbWheel> _radiusThumbWheel;
};
