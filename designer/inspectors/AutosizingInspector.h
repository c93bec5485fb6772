// AutosizingInspector: the autosizing page of the attributes inspector: which margins and
// extents of the selected shapes stretch with their parent, and whether and which way they grow
// to fit their contents.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSPopUpButton.h"

#include <array>

class QLShape;

class AutosizingInspector : public NSObject {
    QL_OBJECT(AutosizingInspector, NSObject)
public:
    ~AutosizingInspector() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    void resetInspector(NSObject* inspectorView);
    Ref<NSString> inspectorWindowTitle() const;
    void takeValueFromControl(NSObject* sender);
    // Only the bottom and right margins stretch, on every shape.
    void setDefault(NSObject* sender);

    // The six stretch buttons: left margin, width, right margin, top margin, height, bottom.
    NSButton& stretchButton(std::size_t index) const { return *_flags[index].button; }
    NSButton& widthGrowsSwitch() const { return *_flags[6].button; }
    NSButton& heightGrowsSwitch() const { return *_flags[7].button; }
    NSPopUpButton& widthGrowthDirectionPopUpButton() const { return *_widthGrowthDirectionPopUpButton; }
    NSPopUpButton& heightGrowthDirectionPopUpButton() const { return *_heightGrowthDirectionPopUpButton; }

protected:
    AutosizingInspector();
    AutosizingInspector(const AutosizingInspector&) = default;

private:
    struct Flag {
        bool (QLShape::*getter)() const;
        const char* setter;
        const char* undoTitle;
        Ref<NSButton> button;
    };

    Ref<NSObject> _inspector;
    // The six stretch buttons, then the width and height grow switches.
    std::array<Flag, 8> _flags;
    Ref<NSPopUpButton> _widthGrowthDirectionPopUpButton;
    Ref<NSPopUpButton> _heightGrowthDirectionPopUpButton;
};
