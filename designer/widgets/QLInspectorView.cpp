/*
 * Shows one inspector at a time out of a list of slots, and keeps the controls that choose it in
 * step. A slot may hold a view, a window, a class name, a bundle or an object that supplies a
 * view. Selecting an index updates the controls, then reset turns the slot's entry into a live
 * object, shows it and lets it refresh itself, and a notification follows. Entries are resolved
 * when first shown, and the result replaces them in the slot. A shared placeholder stands in
 * wherever nothing usable is found.
 */
#include "designer/widgets/QLInspectorView.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSWindow.h"

#include <string>

Ref<NSView> ql::takeContentView(NSWindow& window)
{
    // This reference keeps the view alive once the window has dropped its own.
    Ref<NSView> content = window.contentView();
    // The window lets go of the view, so that its end leaves the view where it goes next.
    window.setContentView(nullptr);
    return content;
}

const char* const QLInspectorViewSwitchedNotification = "QLInspectorViewSwitchedNotification";

QLInspectorView::QLInspectorView(NSRect frame) : NSBox(frame), _inspectors(NSMutableArray::array())
{
    // Without border, title and margins the inspector can fill the whole box.
    setBorderType(NSNoBorder);
    setTitlePosition(NSNoTitle);
    setContentViewMargins(NSZeroSize);
}

QLInspectorView::~QLInspectorView() = default;

void QLInspectorView::setUpClass(Class& record)
{
    // Registered by name so that controls can send these as actions.
    record.addMethod("takeSelectedInspectorIndexFromMatrix:", &QLInspectorView::takeSelectedInspectorIndexFromMatrix);
    record.addMethod("takeSelectedInspectorIndexFromPopUpButton:", &QLInspectorView::takeSelectedInspectorIndexFromPopUpButton);
    record.addMethod("takeSelectedInspectorIndexFromButton:", &QLInspectorView::takeSelectedInspectorIndexFromButton);
    record.addMethod("windowDidResignKey:", &QLInspectorView::windowDidResignKey);
    record.addMethod("reset", &QLInspectorView::reset);
}

const Ref<NSButton>& QLInspectorView::noInspectorAvailableView()
{
    // A disabled, borderless button serves as a plain label. It is made once, so several empty
    // slots can hold the same object.
    if (!_noInspectorAvailableView) {
        _noInspectorAvailableView = NSButton::buttonWithTitle(bounds(), *NSString::stringWithUTF8String("No Inspector Available"), SEL(), nullptr);
        _noInspectorAvailableView->setBordered(false);
        _noInspectorAvailableView->setEnabled(false);
        _noInspectorAvailableView->setFont(NSFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica-Bold"), 18));
    }
    return _noInspectorAvailableView;
}

Ref<NSObject> QLInspectorView::inspectorAtIndex(int index)
{
    if (index < 0 || static_cast<NSUInteger>(index) >= _inspectors->count())
        return noInspectorAvailableView();
    // The entry comes back as stored, so a class name or bundle is still unresolved here; reset
    // passes it through instantiate.
    const Ref<NSObject>& entry = _inspectors->objectAtIndex(static_cast<NSUInteger>(index));
    return entry ? entry : Ref<NSObject>(noInspectorAvailableView());
}

void QLInspectorView::setInspectorAtIndex(Ref<NSObject> inspector, int index)
{
    NSUInteger count = _inspectors->count();
    // Slots are filled without gaps: with three filled, 0 to 2 replace, 3 appends and 4 raises.
    if (index < 0 || static_cast<NSUInteger>(index) > count)
        NSException::raise(NSRangeException, "Inspector slot " + std::to_string(index) + " lies beyond the "
                                                 + std::to_string(count) + " slots filled so far");
    if (!inspector)
        inspector = noInspectorAvailableView();
    if (static_cast<NSUInteger>(index) == count) {
        _inspectors->addObject(std::move(inspector));
    } else {
        // Setting the same object again skips the reset below.
        if (_inspectors->objectAtIndex(static_cast<NSUInteger>(index)) == inspector)
            return;
        _inspectors->replaceObjectAtIndex(static_cast<NSUInteger>(index), std::move(inspector));
    }
    // A change to the selected slot has to show at once.
    if (index == _selectedInspectorIndex)
        reset();
}

void QLInspectorView::removeInspectorAtIndex(int index)
{
    if (index < 0 || static_cast<NSUInteger>(index) >= _inspectors->count())
        return;
    // Later entries move down by one, so an index kept elsewhere may then name a different
    // inspector.
    _inspectors->removeObjectAtIndex(static_cast<NSUInteger>(index));
}

void QLInspectorView::selectInspectorAtIndex(int index)
{
    // Choosing the current index again rebuilds nothing and posts nothing. It also ends the round
    // trip if updating a control sends its action back here.
    if (index == _selectedInspectorIndex)
        return;
    // Stored first because reset reads it. The notification goes last, so observers find the new
    // inspector already in place.
    _selectedInspectorIndex = index;
    syncSelectingControls(index);
    reset();
    NSNotificationCenter::defaultCenter()->postNotificationName(NSString::stringWithUTF8String(QLInspectorViewSwitchedNotification),
                                                                Ref<NSObject>(this));
}

void QLInspectorView::syncSelectingControls(int index)
{
    // The pop-up is matched by item position, the matrix and the button by tag; controls that
    // already agree are left alone.
    if (_selectingPopUpButton && _selectingPopUpButton->indexOfSelectedItem() != index)
        _selectingPopUpButton->selectItemAtIndex(index);
    if (_selectingMatrix && _selectingMatrix->selectedTag() != index) {
        // When no cell carries the index as its tag, the matrix shows no selection instead of a
        // stale one.
        if (!_selectingMatrix->selectCellWithTag(index))
            _selectingMatrix->deselectAllCells();
        _selectingMatrix->setNeedsDisplay(true);
    }
    if (_selectingButton) {
        // A single button stands for one index, its tag, and is on while that index is selected.
        int state = _selectingButton->tag() == index ? NSOnState : NSOffState;
        if (_selectingButton->state() != state)
            _selectingButton->setState(state);
    }
}

void QLInspectorView::selectInspector(Ref<NSObject> inspector)
{
    // Looked up by identity, so an equal but distinct object gets a slot of its own.
    NSUInteger index = _inspectors->indexOfObjectIdenticalTo(inspector.get());
    if (index == NSNotFound) {
        index = _inspectors->count();
        // An index equal to the count appends. If that slot number is already selected, this call
        // does the reset and the selection below returns early.
        setInspectorAtIndex(inspector, static_cast<int>(index));
    }
    selectInspectorAtIndex(static_cast<int>(index));
}

void QLInspectorView::takeSelectedInspectorIndexFromMatrix(NSObject* sender)
{
    if (auto* matrix = dynamic_cast<NSMatrix*>(sender))
        selectInspectorAtIndex(matrix->selectedTag());
}

void QLInspectorView::takeSelectedInspectorIndexFromPopUpButton(NSObject* sender)
{
    if (auto* button = dynamic_cast<NSPopUpButton*>(sender))
        selectInspectorAtIndex(button->selectedTag());
}

void QLInspectorView::takeSelectedInspectorIndexFromButton(NSObject* sender)
{
    // Any view with a tag can be the sender, not just a button.
    if (auto* view = dynamic_cast<NSView*>(sender))
        selectInspectorAtIndex(view->tag());
}

// A class name becomes the class's shared instance (nil when no class has the name), a bundle an
// instance of its principal class; the instance takes the entry's place.
Ref<NSObject> QLInspectorView::instantiate(const Ref<NSObject>& entry, int index)
{
    Ref<NSObject> instance;
    if (auto name = ref_cast<NSString>(entry)) {
        if (Class* record = NSClassFromString(name.get()))
            instance = ql::sharedInstanceOfClass(record);
    } else if (auto bundle = ref_cast<NSBundle>(entry)) {
        if (Class* record = bundle->principalClass())
            instance = record->createInstance();
        // A view made from a bundle starts at the box's size; a shared instance keeps its own
        // frame.
        if (auto view = ref_cast<NSView>(instance))
            view->setFrame(bounds());
    } else {
        // Views, windows and other objects are already usable and stay in their slot as they are.
        return entry;
    }
    // The placeholder is stored too, so a name or bundle that yields nothing is not tried again on
    // the next reset.
    if (!instance)
        instance = noInspectorAvailableView();
    // The index may name no slot when inspectorAtIndex answered the placeholder for it.
    if (index >= 0 && static_cast<NSUInteger>(index) < _inspectors->count())
        _inspectors->replaceObjectAtIndex(static_cast<NSUInteger>(index), instance);
    return instance;
}

void QLInspectorView::setContentView(Ref<NSView> view)
{
    // A view already shown keeps its present frame; a null view goes on and empties the box.
    if (view && view == contentView())
        return;
    // Read before the box takes the view, because that can stretch it.
    float height = view ? NSHeight(view->frame()) : 0;
    NSBox::setContentView(view);
    if (!view || height <= 0 || height >= NSHeight(view->frame()))
        return;
    NSRect frame = view->frame();
    // A view shorter than the box gets its height back and sits at the top: stretched to 400 from
    // 150, it moves to y 250. The flexible bottom margin keeps it there when the box grows.
    view->setFrame(NSMakeRect(NSMinX(frame), NSMaxY(frame) - height, NSWidth(frame), height));
    view->setAutoresizingMask(NSViewWidthSizable | NSViewMinYMargin);
}

void QLInspectorView::reset()
{
    int index = _selectedInspectorIndex;
    // This reference holds the inspector through show, which may replace it in its slot.
    Ref<NSObject> inspector = instantiate(inspectorAtIndex(index), index);
    // Shown before it is told to reset, so the inspector is already in the box when
    // resetInspector: arrives.
    show(*inspector, index);
    static const SEL resetInspector("resetInspector:");
    if (inspector->respondsToSelector(resetInspector))
        inspector->performSelector(resetInspector, {Value::ofObject(Ref<NSObject>(this))});
    static const SEL windowTitle("inspectorWindowTitle");
    // The title changes only when the box is in a window and the inspector answers a string.
    if (!window() || !inspector->respondsToSelector(windowTitle))
        return;
    if (auto title = ref_cast<NSString>(inspector->performSelector(windowTitle).objectValue()))
        window()->setTitle(*title);
}

void QLInspectorView::show(NSObject& inspector, int index)
{
    if (auto* view = dynamic_cast<NSView*>(&inspector)) {
        setContentView(Ref<NSView>(view));
        return;
    }
    if (auto* window = dynamic_cast<NSWindow*>(&inspector)) {
        Ref<NSView> content = ql::takeContentView(*window);
        // The window has given up its content, so the slot takes the view itself; asking the
        // window again would find nothing.
        if (index >= 0 && static_cast<NSUInteger>(index) < _inspectors->count())
            _inspectors->replaceObjectAtIndex(static_cast<NSUInteger>(index), content);
        setContentView(content);
        return;
    }
    static const SEL forInspectorView("inspectorForInspectorView:");
    // An object that cannot supply a view leaves the box showing what it had.
    if (!inspector.respondsToSelector(forInspectorView))
        return;
    Ref<NSObject> answer = inspector.performSelector(forInspectorView, {Value::ofObject(Ref<NSObject>(this))}).objectValue();
    if (auto view = ref_cast<NSView>(answer))
        setContentView(view);
    else if (auto window = ref_cast<NSWindow>(answer))
        setContentView(contentViewOfAnsweredWindow(*window));
    else
        setContentView(noInspectorAvailableView());
}

Ref<NSView> QLInspectorView::contentViewOfAnsweredWindow(NSWindow& window)
{
    // A window's content can be taken just once, so later answers of the same window are served
    // from this list. Holding the window as well keeps its address from being reused by another.
    for (const auto& [answered, content] : _answeredWindowContentViews) {
        if (answered.get() == &window)
            return content;
    }
    Ref<NSView> content = ql::takeContentView(window);
    // A window without content is not recorded, so it is asked again next time.
    if (!content)
        return noInspectorAvailableView();
    _answeredWindowContentViews.emplace_back(Ref<NSWindow>(&window), content);
    return content;
}

void QLInspectorView::windowDidResignKey(NSNotification*)
{
    // Taking first responder away ends any field editing, so typed text is committed when the
    // window loses key status.
    if (window())
        window()->makeFirstResponder(nullptr);
}
