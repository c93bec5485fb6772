// QLTableRowTool: the tool of table rows (its bundle is hidden: rows come with their tables). Its
// inspector is the table tool's master inspector with the row inspector in the accessory view:
// the keep-with count, reprinting, the version key, column structure and its synchronisation
// with the row above, and the number of columns. It also answers the rows' version menus:
// showing a version, adding "First Only", "Reprint", "Alternate" or a custom version, removing
// the version shown.
//
// The row it works on, for the inspector and for every action alike, is tableRowOfMainView():
// the main view's selected (or super-selected) shape when that is a table row, else the table
// row that encloses it (a row whose column is being edited).
#pragma once

#include "designer/tools/Tool.h"

#include "platform/kit/NSButton.h"
#include "platform/kit/NSTextField.h"

class QLTableRow;

class QLTableRowTool : public Tool {
    QL_OBJECT(QLTableRowTool, Tool)
public:
    ~QLTableRowTool() override;
    static void setUpClass(Class& record);
    static Ref<QLTableRowTool> sharedInstance();

    // The row the inspector shows and the actions change; nullptr when there is none.
    static QLTableRow* tableRowOfMainView();

    Class* shapeClass() const override;
    // The row inspector for the table tool's accessory inspector view; otherwise Tool's answer.
    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView) override;
    // The table tool's master inspector, its browser pointed at this tool with no actions and
    // the row inspector in its accessory view.
    Ref<NSObject> shapeInspector() override;
    // The row inspector for the accessory view; the master inspector for any other.
    void resetInspector(NSObject* inspectorView) override;

    // The row inspector's controls, each under its undo title.
    void takeValueFromControl(NSObject* sender);
    // The sender (a menu item, or a pop-up's selected item) is titled "Add " and the version;
    // "Add Custom..." asks for the name. The row shows the version under "Version Change".
    void addTableRowVersionFromPopUpButton(NSObject* sender);
    // The row shows the version the chosen item names, under "Version Change".
    void setVersionFromContextMenu(NSObject* sender);
    // The version shown goes, under "Remove Version"; the standard version cannot go: a beep.
    void removeCurrentTableRowVersion(NSObject* sender);

    // Outlets, in the order of the inspector.
    const Ref<NSTextField>& numberOfChildrenToStayWithTextField() const { return _numberOfChildrenToStayWithTextField; }
    void setNumberOfChildrenToStayWithTextField(Ref<NSTextField> field) { _numberOfChildrenToStayWithTextField = std::move(field); }
    const Ref<NSButton>& reprintWhenWrappedSwitch() const { return _reprintWhenWrappedSwitch; }
    void setReprintWhenWrappedSwitch(Ref<NSButton> button) { _reprintWhenWrappedSwitch = std::move(button); }
    const Ref<NSTextField>& versionKeyTextField() const { return _versionKeyTextField; }
    void setVersionKeyTextField(Ref<NSTextField> field) { _versionKeyTextField = std::move(field); }
    const Ref<NSButton>& structuredSwitch() const { return _structuredSwitch; }
    void setStructuredSwitch(Ref<NSButton> button) { _structuredSwitch = std::move(button); }
    const Ref<NSButton>& syncStructureWithParentSwitch() const { return _syncStructureWithParentSwitch; }
    void setSyncStructureWithParentSwitch(Ref<NSButton> button) { _syncStructureWithParentSwitch = std::move(button); }
    const Ref<NSButton>& stayWithChildrenSwitch() const { return _stayWithChildrenSwitch; }
    void setStayWithChildrenSwitch(Ref<NSButton> button) { _stayWithChildrenSwitch = std::move(button); }
    const Ref<NSTextField>& numberOfColumnsTextField() const { return _numberOfColumnsTextField; }
    void setNumberOfColumnsTextField(Ref<NSTextField> field) { _numberOfColumnsTextField = std::move(field); }

protected:
    QLTableRowTool();
    QLTableRowTool(const QLTableRowTool&) = delete;

private:
    void resetRowInspector();
    void applyToRow(QLTableRow& row, NSObject* sender);

    Ref<NSTextField> _numberOfChildrenToStayWithTextField;
    Ref<NSButton> _reprintWhenWrappedSwitch;
    Ref<NSTextField> _versionKeyTextField;
    Ref<NSButton> _structuredSwitch;
    Ref<NSButton> _syncStructureWithParentSwitch;
    Ref<NSButton> _stayWithChildrenSwitch;
    Ref<NSTextField> _numberOfColumnsTextField;
};
