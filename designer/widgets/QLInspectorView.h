// QLInspectorView: the box that shows one of several inspectors. Its slots hold inspectors
// (objects that answer inspectorForInspectorView:), views, windows, bundles or class names; a
// class name or bundle becomes its instance and a window its content view the first time the
// slot is shown. Matrices, pop-up buttons and buttons of a panel select the shown slot.
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSBox.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPopUpButton.h"

#include <utility>
#include <vector>

class NSNotification;
class NSWindow;

namespace ql {

// The window's content view, which the window gives up (an inspector's panel whose content an
// inspector view shows instead).
Ref<NSView> takeContentView(NSWindow& window);

} // namespace ql

// Posted with the view as object when another slot is shown.
extern const char* const QLInspectorViewSwitchedNotification;

class QLInspectorView : public NSBox {
    QL_OBJECT(QLInspectorView, NSBox)
public:
    ~QLInspectorView() override;
    static void setUpClass(Class& record);

    // The slots' entries; an empty slot shows the no-inspector view.
    const Ref<NSMutableArray>& inspectors() const { return _inspectors; }
    // The entry, or the no-inspector view past the last slot.
    Ref<NSObject> inspectorAtIndex(int index);
    // nil stands for the no-inspector view. The index of one past the last slot appends; an
    // index beyond that raises NSRangeException (slots are filled in order).
    void setInspectorAtIndex(Ref<NSObject> inspector, int index);
    void removeInspectorAtIndex(int index);
    int selectedInspectorIndex() const { return _selectedInspectorIndex; }
    Ref<NSObject> selectedInspector() { return inspectorAtIndex(_selectedInspectorIndex); }
    void selectInspectorAtIndex(int index);
    // Shows the slot holding the object, appending it when no slot does.
    void selectInspector(Ref<NSObject> inspector);

    // Actions of the selecting controls.
    void takeSelectedInspectorIndexFromMatrix(NSObject* sender);
    void takeSelectedInspectorIndexFromPopUpButton(NSObject* sender);
    void takeSelectedInspectorIndexFromButton(NSObject* sender);

    // Shows the shown slot's inspector again, making it first when needed, and lets it refresh.
    void reset();
    // An inspector lower than the box keeps its height at the top of the box, as laid out: its
    // controls stay under the box's top edge whatever the box's height.
    void setContentView(Ref<NSView> view) override;

    NSMatrix* selectingMatrix() const { return _selectingMatrix.get(); }
    void setSelectingMatrix(Ref<NSMatrix> matrix) { _selectingMatrix = std::move(matrix); }
    void setSelectingPopUpButton(Ref<NSPopUpButton> button) { _selectingPopUpButton = std::move(button); }
    void setSelectingButton(Ref<NSButton> button) { _selectingButton = std::move(button); }
    // A borderless, disabled button as large as the view, titled "No Inspector Available".
    const Ref<NSButton>& noInspectorAvailableView();
    // As the window's delegate: the window takes the first responder, ending any typing.
    void windowDidResignKey(NSNotification* notification);

protected:
    explicit QLInspectorView(NSRect frame);
    QLInspectorView(const QLInspectorView&) = delete;

private:
    Ref<NSObject> instantiate(const Ref<NSObject>& entry, int index);
    void show(NSObject& inspector, int index);
    Ref<NSView> contentViewOfAnsweredWindow(NSWindow& window);
    void syncSelectingControls(int index);

    Ref<NSMutableArray> _inspectors;
    int _selectedInspectorIndex = 0;
    Ref<NSButton> _noInspectorAvailableView;
    Ref<NSMatrix> _selectingMatrix;
    Ref<NSPopUpButton> _selectingPopUpButton;
    Ref<NSButton> _selectingButton;
    // The content views taken from the windows that inspectors answer: an inspector answers its
    // window at every refresh, and from the first on the view lives here instead.
    std::vector<std::pair<Ref<NSWindow>, Ref<NSView>>> _answeredWindowContentViews;
};
