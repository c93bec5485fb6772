/*
 * Carries the designer's edits from the row inspector and the version menus into a table row, and
 * reads the row back into the inspector's controls. Actions arrive by selector, find their row
 * with tableRowOfMainView() when they run, and change it inside an undo group titled for the
 * change. The tool keeps no row of its own, so what it shows and edits follows the main view's
 * selection. The surrounding inspector belongs to the shared table tool; this tool places itself
 * in the accessory view there, and the inspector methods choose between the two by asking which
 * view is calling.
 */
#include "designer/tools/QLTableRowTool.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLTableRow+Tools.h"
#include "designer/tools/QLTableTool.h"
#include "designer/widgets/QLInputPanel.h"
#include "designer/widgets/QLInspectorView.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLTableRow.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSMenuItem.h"
#include "platform/kit/NSPopUpButton.h"

namespace {

bool isOn(const NSButton& button)
{
    return button.state() != NSOffState;
}

bool isAccessoryInspector(NSObject* inspectorView)
{
    QLInspectorView* accessory = QLTableTool::sharedInstance()->accessoryInspector();
    // Without the null test a missing accessory view would match a null argument, since both
    // pointers would compare equal.
    return inspectorView && inspectorView == static_cast<NSObject*>(accessory);
}

// The title of the item a menu or pop-up sent: the item itself, or the pop-up's selected one.
Ref<NSString> chosenTitle(NSObject* sender)
{
    if (auto* item = dynamic_cast<NSMenuItem*>(sender))
        return item->title();
    if (auto* popUp = dynamic_cast<NSPopUpButton*>(sender))
        return popUp->titleOfSelectedItem();
    // Senders of another kind give null, which both callers take as nothing to do.
    return nullptr;
}

void setState(NSButton* button, bool on)
{
    // An outlet that was not connected is skipped, so the rest of the inspector still fills in.
    if (button)
        button->setState(on ? NSOnState : NSOffState);
}

void enable(NSControl* control, bool enabled)
{
    if (control)
        control->setEnabled(enabled);
}

// "Add First Only" names "First Only"; "Add Custom..." asks for the name (nil when cancelled).
Ref<NSString> versionNameOfItemTitle(const NSString& title)
{
    // The length of "Add " with its space: "Add Reprint" gives "Reprint". A title of four
    // characters or fewer has no name left, and the null result stops the caller before it touches
    // the row.
    static constexpr NSUInteger prefixLength = 4;
    if (title.length() <= prefixLength)
        return nullptr;
    Ref<NSString> name = title.substringFromIndex(prefixLength);
    if (!name->isEqualToString("Custom..."))
        return name;
    return QLInputPanel::runInputPanelWithTitleMessageFirstButtonTitleSecondButtonTitle(
        *NSString::stringWithUTF8String("Custom Alternate"),
        *NSString::stringWithUTF8String("Input label for custom table row version"), *NSString::stringWithUTF8String("OK"),
        *NSString::stringWithUTF8String("Cancel"));
}

} // namespace

QLTableRowTool::QLTableRowTool() = default;

QLTableRowTool::~QLTableRowTool() = default;

void QLTableRowTool::setUpClass(Class& record)
{
    // These strings are the selectors and outlet names by which the tool is reached at run time.
    // They do not depend on the C++ names, so renaming a method must leave its string as it is,
    // colon included.
    record.addMethod("takeValueFromControl:", &QLTableRowTool::takeValueFromControl);
    record.addMethod("addTableRowVersionFromPopUpButton:", &QLTableRowTool::addTableRowVersionFromPopUpButton);
    record.addMethod("setVersionFromContextMenu:", &QLTableRowTool::setVersionFromContextMenu);
    record.addMethod("removeCurrentTableRowVersion:", &QLTableRowTool::removeCurrentTableRowVersion);
    record.addProperty("_numberOfChildrenToStayWithTextField", &QLTableRowTool::numberOfChildrenToStayWithTextField,
                       &QLTableRowTool::setNumberOfChildrenToStayWithTextField);
    record.addProperty("_reprintWhenWrappedSwitch", &QLTableRowTool::reprintWhenWrappedSwitch,
                       &QLTableRowTool::setReprintWhenWrappedSwitch);
    record.addProperty("_versionKeyTextField", &QLTableRowTool::versionKeyTextField, &QLTableRowTool::setVersionKeyTextField);
    record.addProperty("_structuredSwitch", &QLTableRowTool::structuredSwitch, &QLTableRowTool::setStructuredSwitch);
    record.addProperty("_syncStructureWithParentSwitch", &QLTableRowTool::syncStructureWithParentSwitch,
                       &QLTableRowTool::setSyncStructureWithParentSwitch);
    record.addProperty("_stayWithChildrenSwitch", &QLTableRowTool::stayWithChildrenSwitch,
                       &QLTableRowTool::setStayWithChildrenSwitch);
    record.addProperty("_numberOfColumnsTextField", &QLTableRowTool::numberOfColumnsTextField,
                       &QLTableRowTool::setNumberOfColumnsTextField);
}

Ref<QLTableRowTool> QLTableRowTool::sharedInstance()
{
    return ql::sharedInstance<QLTableRowTool>();
}

QLTableRow* QLTableRowTool::tableRowOfMainView()
{
    DrawView* view = DrawView::mainDrawView();
    // Climbs from the selection towards the root, so a selected row wins over a row further out,
    // and a selected column leads to the nearest row around it. Without a main view the loop
    // starts at null and the result is nullptr.
    for (QLShape* shape = view ? view->selectedOrSuperSelectedShape() : nullptr; shape; shape = shape->parent()) {
        if (auto* row = dynamic_cast<QLTableRow*>(shape))
            return row;
    }
    return nullptr;
}

Class* QLTableRowTool::shapeClass() const
{
    return QLTableRow::staticClass();
}

Ref<NSObject> QLTableRowTool::inspectorForInspectorView(NSObject* inspectorView)
{
    // The accessory view sits inside the master inspector, so it must not be given this class's
    // shapeInspector(), which returns that master. Naming Tool's version bypasses the override and
    // yields the row inspector.
    if (isAccessoryInspector(inspectorView))
        return Tool::shapeInspector();
    return Tool::inspectorForInspectorView(inspectorView);
}

Ref<NSObject> QLTableRowTool::shapeInspector()
{
    // Both selectors are empty because the browser is shared: they replace the double-click action
    // that the table tool sets for itself.
    return QLTableTool::sharedInstance()->showMasterInspectorForTool(*this, SEL(), SEL());
}

void QLTableRowTool::resetInspector(NSObject* inspectorView)
{
    if (isAccessoryInspector(inspectorView)) {
        resetRowInspector();
        return;
    }
    // The accessory view has to hold this tool before the table tool's reset runs, because that
    // reset passes on to the accessory view. In the other order it would refresh the tool that was
    // there before.
    shapeInspector();
    QLTableTool::sharedInstance()->resetInspector(inspectorView);
}

void QLTableRowTool::resetRowInspector()
{
    QLTableRow* row = tableRowOfMainView();
    // The enabled states are set ahead of the null check, so that these controls turn grey when no
    // row is selected. The count field opens once the count is not 0, which the switch brings
    // about by setting 1.
    enable(_numberOfChildrenToStayWithTextField.get(), row && row->numberOfChildrenToStayWith() != 0);
    enable(_reprintWhenWrappedSwitch.get(), row);
    enable(_versionKeyTextField.get(), row);
    enable(_structuredSwitch.get(), row);
    enable(_syncStructureWithParentSwitch.get(), row && row->structured());
    enable(_numberOfColumnsTextField.get(), row && row->structured());
    if (!row)
        return;
    enable(_stayWithChildrenSwitch.get(), true);
    setState(_reprintWhenWrappedSwitch.get(), row->reprintWhenWrapped());
    if (_versionKeyTextField)
        _versionKeyTextField->setStringValue(row->versionKey() ? *row->versionKey() : *NSString::string());
    setState(_structuredSwitch.get(), row->structured());
    setState(_syncStructureWithParentSwitch.get(), row->syncStructureWithParent());
    if (_numberOfColumnsTextField)
        _numberOfColumnsTextField->setIntValue(row->numberOfColumns());
    // One number feeds two controls: 0 shows as the switch off, while 2 shows as the switch on
    // with "2" in the field.
    setState(_stayWithChildrenSwitch.get(), row->numberOfChildrenToStayWith() != 0);
    if (_numberOfChildrenToStayWithTextField)
        _numberOfChildrenToStayWithTextField->setIntValue(row->numberOfChildrenToStayWith());
}

void QLTableRowTool::takeValueFromControl(NSObject* sender)
{
    QLTableRow* row = tableRowOfMainView();
    if (!sender || !row)
        return;
    // tableRowOfMainView() returns a plain pointer that owns nothing, so the row is held for the
    // length of the edit.
    Ref<QLTableRow> keep(row);
    applyToRow(*row, sender);
    if (DrawView* view = DrawView::mainDrawView())
        view->setNeedsDisplay(true);
}

void QLTableRowTool::applyToRow(QLTableRow& row, NSObject* sender)
{
    // The sender is matched by identity. The caller has ruled out a null sender, so a match also
    // proves that the outlet is set and can be dereferenced in its branch.
    if (sender == _reprintWhenWrappedSwitch.get()) {
        bool on = isOn(*_reprintWhenWrappedSwitch);
        QLUndoGroup group(on ? "Reprints When Wrapped Turned On" : "Reprints When Wrapped Turned Off");
        row.setReprintWhenWrapped(on);
    } else if (sender == _versionKeyTextField.get()) {
        QLUndoGroup group("Change Version Key");
        row.setVersionKey(_versionKeyTextField->stringValue());
    } else if (sender == _structuredSwitch.get()) {
        bool on = isOn(*_structuredSwitch);
        QLUndoGroup group(on ? "Turn Table Row Structuring On" : "Turn Table Row Structuring Off");
        // Declared after the undo group and therefore destroyed before it, so the guard covers the
        // whole change while the group is still open.
        ql::EveryUndoStepKept everyStep;
        row.setStructured(on);
    } else if (sender == _syncStructureWithParentSwitch.get()) {
        bool on = isOn(*_syncStructureWithParentSwitch);
        QLUndoGroup group(on ? "Turn Structure Synchronization On" : "Turn Structure Synchronization Off");
        row.setSyncStructureWithParent(on);
    } else if (sender == _numberOfColumnsTextField.get()) {
        QLUndoGroup group("Change Number of Columns");
        ql::EveryUndoStepKept everyStep;
        row.setNumberOfColumns(_numberOfColumnsTextField->intValue());
    } else if (sender == _stayWithChildrenSwitch.get()) {
        QLUndoGroup group("Orphan Count Change");
        // The switch knows two counts, 1 and 0; a larger one comes from the text field in the next
        // branch.
        row.setNumberOfChildrenToStayWith(isOn(*_stayWithChildrenSwitch) ? 1 : 0);
    } else if (sender == _numberOfChildrenToStayWithTextField.get()) {
        QLUndoGroup group("Orphan Count Change");
        row.setNumberOfChildrenToStayWith(_numberOfChildrenToStayWithTextField->intValue());
    }
}

void QLTableRowTool::addTableRowVersionFromPopUpButton(NSObject* sender)
{
    Ref<NSString> title = chosenTitle(sender);
    QLTableRow* row = tableRowOfMainView();
    if (!title || !row)
        return;
    // Held before the name is asked for, because "Add Custom..." runs a panel and the row must
    // outlast it.
    Ref<QLTableRow> keep(row);
    Ref<NSString> name = versionNameOfItemTitle(*title);
    if (!name || name->length() == 0)
        return;
    // Has to be asked before the version is set, because afterwards the row has it in either case.
    // The answer decides whether the new version's shapes get selected below.
    bool existed = row->hasVersion(*name);
    {
        QLUndoGroup group("Version Change");
        row->setTableRowVersion(name);
    }
    DrawView* view = DrawView::mainDrawView();
    if (existed || !view)
        return;
    // The selection gets a copy of the child list, so it does not depend on the row's live one. A
    // new version without children leaves the selection alone.
    if (row->childCount() > 0)
        view->selectShapes(NSArray::arrayWithArray(*row->children()).get());
    view->setNeedsDisplay(true);
}

void QLTableRowTool::setVersionFromContextMenu(NSObject* sender)
{
    Ref<NSString> version = chosenTitle(sender);
    QLTableRow* row = tableRowOfMainView();
    if (!version || !row)
        return;
    Ref<QLTableRow> keep(row);
    {
        QLUndoGroup group("Version Change");
        row->setTableRowVersion(version);
    }
    // The selection may have been a column of the version shown before, so it moves to the row
    // itself.
    if (DrawView* view = DrawView::mainDrawView())
        view->superSelectShape(row);
}

void QLTableRowTool::removeCurrentTableRowVersion(NSObject*)
{
    QLTableRow* row = tableRowOfMainView();
    if (!row)
        return;
    Ref<NSString> version = row->tableRowVersion();
    // A missing version is treated like the standard one. The return comes before the undo group
    // is opened, so a refused removal leaves no step behind.
    if (!version || version->isEqualToString("Standard")) {
        NSBeep();
        return;
    }
    Ref<QLTableRow> keep(row);
    QLUndoGroup group("Remove Version");
    row->removeTableRowVersion(version);
}
