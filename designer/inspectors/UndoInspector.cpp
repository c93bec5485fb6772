/*
 * Shows the undo manager's pending undo and redo groups in two browsers and lets the user step
 * through them. Column 0 lists the groups, newest first, and column 1 the messages of the selected
 * group; the rows are created on demand from the manager's own lists. A single click on a message
 * shows its details, and a double click undoes or redoes everything down to the selected group.
 * Each step ends in reset, which reloads both browsers.
 */
#include "designer/inspectors/UndoInspector.h"

#include "designer/inspectors/InspectorControls.h"
#include "designer/inspectors/NSInvocation+InfoString.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/QLInspectorView.h"

#include "platform/kit/NSFont.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSWindow.h"

#include <chrono>
#include <thread>

using namespace ql::inspector;

namespace {

// A browser's selected rows, from column 0.
std::vector<int> selectedRows(const NSBrowser& browser)
{
    // Stops at the first column without a selection, so the result is an unbroken path: group row
    // 2 and message row 0 give {2, 0}, and no selection gives an empty list.
    std::vector<int> rows;
    for (int column = 0; column <= browser.lastColumn() && browser.selectedRowInColumn(column) >= 0; ++column)
        rows.push_back(browser.selectedRowInColumn(column));
    return rows;
}

void reloadPreservingSelectedRows(NSBrowser& browser)
{
    // The rows must be read before the reload, which discards the browser's selection. They are
    // then selected from left to right, because choosing a row is what fills the next column.
    std::vector<int> rows = selectedRows(browser);
    browser.loadColumnZero();
    for (std::size_t column = 0; column < rows.size(); ++column) {
        NSMatrix* matrix = browser.matrixInColumn(static_cast<int>(column));
        // After an undo the list may be shorter. Once a row is gone, the columns to its right have
        // nothing to belong to, so restoring stops there. Positions are restored, not groups: the
        // same row may now hold another group.
        if (!matrix || rows[column] >= matrix->numberOfRows())
            break;
        browser.selectRowInColumn(rows[column], static_cast<int>(column));
    }
}

} // namespace

UndoInspector::UndoInspector() = default;

UndoInspector::~UndoInspector() = default;

void UndoInspector::setUpClass(Class& record)
{
    record.addMethod("undoInspector", &UndoInspector::undoInspector);
    record.addMethod("inspectorForInspectorView:", &UndoInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &UndoInspector::resetInspector);
    record.addMethod("inspectorWindowTitle", &UndoInspector::inspectorWindowTitle);
    record.addMethod("reset", &UndoInspector::reset);
    record.addMethod("undo:", &UndoInspector::undo);
    record.addMethod("redo:", &UndoInspector::redo);
    record.addMethod("blockUndo:", &UndoInspector::blockUndo);
    record.addMethod("nothing:", &UndoInspector::nothing);
    record.addMethod("browser:createRowsForColumn:inMatrix:", &UndoInspector::browserCreateRowsForColumnInMatrix);
}

void UndoInspector::buildInterface(NSObject& owner)
{
    auto& inspector = dynamic_cast<UndoInspector&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 272, 356), NSTitledWindowMask, NSBackingStoreBuffered, true);
    NSView& view = *panel->contentView();
    // Both browsers are built alike and share this object as delegate and target, so the methods
    // below compare the sender with _undoBrowser to know which list is meant.
    auto browser = [&](float y, const char* label) {
        // The label sits 2 units above its browser, which is 110 high: for y = 214 the browser
        // ends at 324 and the label starts at 326.
        addLabel(view, NSMakeRect(8, y + 112, 120, 16), label);
        Ref<NSBrowser> made = make<NSBrowser>(NSMakeRect(6, y, 260, 110));
        made->setDelegate(&inspector);
        made->setTarget(&inspector);
        made->setAction(SEL("nothing:"));
        made->setDoubleAction(SEL("blockUndo:"));
        view.addSubview(made);
        return made;
    };
    inspector._undoBrowser = browser(214, "Undo");
    inspector._redoBrowser = browser(84, "Redo");
    addButton(view, NSMakeRect(140, 326, 60, 22), "Undo", &inspector, "undo:");
    addButton(view, NSMakeRect(206, 326, 60, 22), "Redo", &inspector, "redo:");
    inspector._textView = addLabel(view, NSMakeRect(8, 4, 256, 74), "");
    inspector._textView->setBezeled(true);
    // Only the panel is stored here; undoInspector exchanges it for its content view on first use,
    // after which the cast to a window no longer succeeds.
    inspector._panel = panel;
}

// From the first use on, the page is the panel's content view, which any inspector view can show.
Ref<NSObject> UndoInspector::undoInspector()
{
    if (!_panel)
        NSLoadInterfaceFile(*NSString::stringWithUTF8String("UndoInspector"), this);
    if (auto panel = ref_cast<NSWindow>(_panel))
        _panel = ql::takeContentView(*panel);
    return _panel;
}

Ref<NSObject> UndoInspector::inspectorForInspectorView(NSObject*)
{
    return undoInspector();
}

void UndoInspector::resetInspector(NSObject*)
{
    reset();
}

Ref<NSString> UndoInspector::inspectorWindowTitle() const
{
    return NSString::stringWithUTF8String("Undo Inspector");
}

void UndoInspector::reset()
{
    // The undo and redo actions also end here, so they can be called before the interface is
    // loaded.
    if (!_undoBrowser)
        return;
    reloadPreservingSelectedRows(*_undoBrowser);
    reloadPreservingSelectedRows(*_redoBrowser);
}

void UndoInspector::undo(NSObject*)
{
    if (QLUndoManager* manager = QLUndoManager::processUndoManager())
        manager->undo();
    reset();
}

void UndoInspector::redo(NSObject*)
{
    if (QLUndoManager* manager = QLUndoManager::processUndoManager())
        manager->redo();
    reset();
}

void UndoInspector::browserCreateRowsForColumnInMatrix(NSObject* browser, int column, NSObject* object)
{
    QLUndoManager* manager = QLUndoManager::processUndoManager();
    auto* matrix = dynamic_cast<NSMatrix*>(object);
    // Messages have no children, so there is nothing to list past column 1.
    if (!manager || !matrix || column > 1)
        return;
    bool undos = browser == _undoBrowser.get();
    const auto& groups = undos ? manager->undos() : manager->redos();
    const auto& titles = undos ? manager->undoTitles() : manager->redoTitles();
    // The manager keeps its newest group last while the browser shows it first, hence count - 1 -
    // row throughout. With 4 groups, row 0 is index 3 and row 3 is index 0. Titles and groups are
    // read with the same index and so must run in parallel.
    auto count = static_cast<int>(groups.size());
    auto addRow = [&](const NSString& title, bool leaf) {
        matrix->addRow();
        auto* cell = static_cast<NSBrowserCell*>(matrix->cellAtRowColumn(matrix->numberOfRows() - 1, 0));
        cell->setStringValue(title);
        // A group row is not a leaf, so it can open a second column; a message row is one, and
        // nothing: relies on that to recognise it.
        cell->setLeaf(leaf);
    };
    if (column == 0) {
        for (int row = 0; row < count; ++row)
            addRow(*titles[static_cast<std::size_t>(count - 1 - row)], false);
        return;
    }
    // Column 1 depends on the selection in column 0. With no selection, or one beyond the current
    // list, it stays empty.
    int row = static_cast<NSBrowser*>(browser)->selectedRowInColumn(0);
    if (row < 0 || row >= count)
        return;
    for (const Ref<NSInvocation>& invocation : groups[static_cast<std::size_t>(count - 1 - row)])
        addRow(*NSString::stringWithUTF8String(invocation->selector().name()), true);
}

void UndoInspector::nothing(NSObject* sender)
{
    auto* browser = dynamic_cast<NSBrowser*>(sender);
    QLUndoManager* manager = QLUndoManager::processUndoManager();
    auto* cell = browser ? dynamic_cast<NSBrowserCell*>(browser->selectedCell()) : nullptr;
    // Clicking a group leaves the text as it was; only a message has details to show.
    if (!manager || !cell || !cell->isLeaf())
        return;
    bool undos = browser == _undoBrowser.get();
    const auto& groups = undos ? manager->undos() : manager->redos();
    int group = browser->selectedRowInColumn(0);
    int message = browser->selectedRowInColumn(1);
    auto count = static_cast<int>(groups.size());
    // The rows on screen date from the last reload and the manager's lists may have changed since,
    // so both indexes are checked again before use.
    if (group < 0 || group >= count)
        return;
    const QLUndoManager::Group& invocations = groups[static_cast<std::size_t>(count - 1 - group)];
    if (message < 0 || static_cast<std::size_t>(message) >= invocations.size())
        return;
    _textView->setStringValue(*ql::infoString(*invocations[static_cast<std::size_t>(message)]));
}

void UndoInspector::blockUndo(NSObject* sender)
{
    auto* browser = dynamic_cast<NSBrowser*>(sender);
    // The row is read once, before the loop, because each step reloads the browsers and the
    // selection then refers to a shorter list.
    int row = browser ? browser->selectedRowInColumn(0) : -1;
    if (row < 0)
        return;
    bool undos = browser == _undoBrowser.get();
    // The bound is inclusive, so the selected group goes too: row 0 takes one step and row 2 takes
    // three, newest first. With the pause in each step, row 2 holds up the calling thread for at
    // least 1.5 seconds.
    for (int step = 0; step <= row; ++step) {
        if (undos)
            undo(this);
        else
            redo(this);
        // The only pause of the designer: the user watches each group go.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        reset();
        // The loop doesn't return to the event loop between steps, so both browsers and the
        // drawing are displayed explicitly; otherwise the intermediate states might not appear.
        _undoBrowser->display();
        _redoBrowser->display();
        if (DrawView* view = DrawView::mainDrawView())
            view->display();
    }
}
