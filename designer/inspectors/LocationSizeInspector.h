// LocationSizeInspector: the location and size page of the attributes inspector: translation,
// width and height of the selected shapes, whether they size to fit their children, and their
// bounds in the parent's and the page's coordinates.
#pragma once

#include "designer/inspectors/InspectorControls.h"

#include "platform/foundation/NSObject.h"

#include <array>

class LocationSizeInspector : public NSObject {
    QL_OBJECT(LocationSizeInspector, NSObject)
public:
    ~LocationSizeInspector() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    void resetInspector(NSObject* inspectorView);
    Ref<NSString> inspectorWindowTitle() const;
    void takeTranslationXFromControl(NSObject* sender);
    void takeTranslationYFromControl(NSObject* sender);
    void takeWidthFromControl(NSObject* sender);
    void takeHeightFromControl(NSObject* sender);
    void takeSizesToFitChildrenFromButton(NSObject* sender);
    bool controlTextShouldEndEditing(NSObject* control, NSObject* text);

    enum Pair { TranslationX, TranslationY, Width, Height };
    NSTextField& textField(Pair pair) const { return *_pairs[pair].field; }
    NSControl& thumbWheel(Pair pair) const { return *_pairs[pair].wheel; }
    NSButton& sizesToFitChildrenSwitch() const { return *_sizesToFitChildrenSwitch; }
    NSTextField& boundsTextField() const { return *_boundsTextField; }

protected:
    LocationSizeInspector();
    LocationSizeInspector(const LocationSizeInspector&) = default;

private:
    void takePair(Pair pair, NSObject* sender);

    Ref<NSObject> _inspector;
    std::array<ql::inspector::ValuePair, 4> _pairs;
    Ref<NSButton> _sizesToFitChildrenSwitch;
    Ref<NSTextField> _boundsTextField;
};
