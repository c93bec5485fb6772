// QLRptShapeTool: the tool of embedded reports (QLRptShape). It creates nothing from the
// palette (its bundle is hidden); its inspector sets how the embedded report animates: scale
// factor, time offset and gap delay.
#pragma once

#include "designer/tools/Tool.h"

#include "designer/widgets/ThumbWheel.h"

#include "platform/kit/NSTextField.h"

class QLRptShapeTool : public Tool {
    QL_OBJECT(QLRptShapeTool, Tool)
public:
    ~QLRptShapeTool() override;
    static void setUpClass(Class& record);
    Class* shapeClass() const override;

    void resetInspector(NSObject* inspectorView) override;
    void takeValueFromControl(NSObject* sender);

    const Ref<NSTextField>& scaleFactorTextField() const { return _scaleFactorTextField; }
    void setScaleFactorTextField(Ref<NSTextField> field) { _scaleFactorTextField = std::move(field); }
    const Ref<NSTextField>& offsetTextField() const { return _offsetTextField; }
    void setOffsetTextField(Ref<NSTextField> field) { _offsetTextField = std::move(field); }
    const Ref<ThumbWheel>& gapDelayTextField() const { return _gapDelayTextField; }
    void setGapDelayTextField(Ref<ThumbWheel> wheel) { _gapDelayTextField = std::move(wheel); }

protected:
    QLRptShapeTool();
    QLRptShapeTool(const QLRptShapeTool&) = default;

private:
    Ref<NSTextField> _scaleFactorTextField;
    Ref<NSTextField> _offsetTextField;
    Ref<ThumbWheel> _gapDelayTextField;
};
