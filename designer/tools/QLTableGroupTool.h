// QLTableGroupTool: the tool of table groups (its bundle is hidden: groups are made from a
// table's inspector). It shows the table tool's master inspector with the group inspector below
// it: a browser of the group's tables as a tree, peers in a column and each table's child tables
// in the next. Picking a table makes it the main table, a double click edits it, sliding a row
// reorders the tables, and buttons add, paste and remove tables. Every action and the inspector
// work on the main view's selected (or super-selected) table group.
#pragma once

#include "designer/tools/Tool.h"

#include "platform/kit/NSBrowser.h"

#include <memory>

class QLDataSource;
class QLTable;
class QLTableGroup;

class QLTableGroupTool : public Tool {
    QL_OBJECT(QLTableGroupTool, Tool)
public:
    ~QLTableGroupTool() override;
    static void setUpClass(Class& record);
    static Ref<QLTableGroupTool> sharedInstance();

    Class* shapeClass() const override;

    // The group inspector for the table tool's accessory inspector view (its browser's double
    // click edits the table); otherwise Tool's answer.
    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView) override;
    // The table tool's master inspector, pointed at this tool, with this tool's inspector below.
    Ref<NSObject> shapeInspector() override;
    // The accessory view: the browser follows the group's main table; any other view is the
    // master inspector's.
    void resetInspector(NSObject* inspectorView) override;

    // Asks whether the new table is a peer or a child of the main table.
    void addTable(NSObject* sender);
    void addChildTable(NSObject* sender);
    // A new table over a relationship of the parent's objects, chosen in the detail panel.
    void addChildTableToTableAfterTable(QLTable* parent, QLTable* after);
    // A new table beside the main table: over an entity of a model or an entity name, or, for
    // a child table, another child of the same parent.
    void addPeerTable(NSObject* sender);
    void addPeerTableWithDataSourceTableRowsDefaultToStructuredAfterTable(QLDataSource* dataSource, bool structured,
                                                                       QLTable* after);
    void removeTable(NSObject* sender);
    // A table copied in a document becomes the last top-level table; anything else on the
    // pasteboard beeps and changes nothing.
    void pasteTable(NSObject* sender);
    void setMainTableFromContextMenu(NSObject* sender);

    // The browser's messages.
    void browserDidChangeSelection(NSObject* browser);
    void browserDidReceiveDoubleClick(NSObject* browser);
    void browserDidSlideRowColumnToRow(NSObject* browser, int row, int column, int newRow);
    void browserCreateRowsForColumnInMatrix(NSObject* browser, int column, NSObject* matrix);

    // The group whose tree the browser showed last; nil once that group has gone.
    QLTableGroup* lastTableGroup() const;
    // The name a new table of the group takes: the entity's name, or when a table of the group
    // already has it, the name followed by the first number from 2 that none has.
    static Ref<NSString> uniqueTableName(const QLTableGroup& group, const NSString* entityName);

    // Outlets.
    const Ref<NSBrowser>& tableBrowser() const { return _tableBrowser; }
    void setTableBrowser(Ref<NSBrowser> browser);

protected:
    QLTableGroupTool();
    QLTableGroupTool(const QLTableGroupTool&) = delete;

private:
    void resetGroupInspector();
    // The table the browser's selection leads to, column by column up to the column (the last
    // selected one for -1).
    QLTable* selectedTable(const QLTableGroup& group, const NSBrowser& browser, int column = -1) const;
    // The path of the browser's selection in the form of mainTablePath.
    Ref<NSString> browserPath(const NSBrowser& browser) const;
    void redisplay(QLTableGroup& group) const;

    Ref<NSBrowser> _tableBrowser;
    // Not retained: read only while the group's lifetime has not expired.
    QLTableGroup* _lastTableGroup = nullptr;
    std::weak_ptr<const void> _lastTableGroupLifetime;
};
