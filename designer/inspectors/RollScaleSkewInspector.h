// RollScaleSkewInspector: the rotation, scale and skew page of the attributes inspector: roll,
// point of rotation, scale and skew of the selected shapes, and whether editing views show the
// point of rotation.
#pragma once

#include "designer/inspectors/InspectorControls.h"

#include "platform/foundation/NSObject.h"

#include <array>

class RollScaleSkewInspector : public NSObject {
    QL_OBJECT(RollScaleSkewInspector, NSObject)
public:
    ~RollScaleSkewInspector() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    void resetInspector(NSObject* inspectorView);
    Ref<NSString> inspectorWindowTitle() const;
    void takeValueFromControl(NSObject* sender);
    bool controlTextShouldEndEditing(NSObject* control, NSObject* text);

    enum Pair { Roll, PorX, PorY, ScaleX, ScaleY, SkewX, SkewY };
    NSTextField& textField(Pair pair) const { return *_pairs[pair].field; }
    NSControl& thumbWheel(Pair pair) const { return *_pairs[pair].wheel; }
    NSButton& showPointOfRotationSwitch() const { return *_showPointOfRotationSwitch; }

protected:
    RollScaleSkewInspector();
    RollScaleSkewInspector(const RollScaleSkewInspector&) = default;

private:
    Ref<NSObject> _inspector;
    std::array<ql::inspector::ValuePair, 7> _pairs;
    Ref<NSButton> _showPointOfRotationSwitch;
};
