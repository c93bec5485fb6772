// QLTableGroup: a tree of tables, peers and detail tables, of which it shows one, its main table,
// as child 0. Filling lays every top-level table out in order and each detail table once per
// object of its master, all onto one shared list of pages.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"

#include <memory>

class QLTable;

class QL_EXPORT QLTableGroup : public QLShape {
    QL_OBJECT(QLTableGroup, QLShape)
protected:
    QLTableGroup();
    // Copies take their own table dictionary and lists (a deep copy also copies the tables).
    QLTableGroup(const QLTableGroup& other);

public:
    ~QLTableGroup() override;
    static void setUpClass(Class& record);

    QLTable* mainTable() const { return _mainTable; }
    // nil shows the first top-level table.
    void setMainTable(QLTable* table);
    // Into the list that holds the second table (the top-level list for nil), after it or at the
    // end; the table becomes the main table.
    void addPeerTableAfterTable(Ref<QLTable> table, QLTable* after);
    // Into the detail list of the parent (the top-level list for nil), after the third table or at
    // the end; the table becomes the main table.
    void addChildTableToTableAfterTable(Ref<QLTable> table, QLTable* parent, QLTable* after);
    // Removes the table and its detail tables; the only top-level table stays.
    void removeTable(Ref<QLTable> table);
    // The table whose detail list holds the table; nil for a top-level table or one not found.
    QLTable* parentOfTable(const QLTable* table) const;
    // The list that holds the table (the last found); the top-level list for nil.
    Ref<NSMutableArray> tableArrayForTable(const QLTable* table) const;
    // The detail tables of a table, in order; nil when it has none.
    Ref<NSMutableArray> detailTablesOfTable(const QLTable& table) const;
    // Keys: topLevelKey() (NSNull) for the group's own list, an object value wrapping a table for its
    // detail list. The group's list is kept under a key of its own rather than a value wrapping
    // the group, so the dictionary does not keep the group alive.
    const Ref<NSMutableDictionary>& tableDict() const { return _tableDict; }
    static const Ref<NSObject>& topLevelKey();
    Ref<NSObject> dataSource() const override;
    // The designer's button among the children, which lets the user reach the group itself; it
    // is no part of the document: archives leave it out. nil in the engine.
    const Ref<QLShape>& tableGroupButton() const { return _tableGroupButton; }
    void setTableGroupButton(Ref<QLShape> button) { _tableGroupButton = std::move(button); }
    // Expires when the group goes: a holder that must not keep the group alive keeps this beside
    // a plain pointer, so that a new group made at the same address never passes for it.
    std::weak_ptr<const void> lifetime() const { return _lifetime; }

    Ref<NSObject> copyDeepWithZone() const override;
    void writeToArchiver(QLArchiver& archiver) override;
    // A group read where "createTableGroupButton" is known (the designer) ends with its button.
    void initWithArchiver(QLArchiver& archiver) override;

    // QLTableGroup(Reports): engine/report/QLTableGroup+Reports.cpp
    void preprocessReports() override;
    void postprocessReports() override;
    int totalNumberOfPages() override;
    int totalPageBreaks() override;
    int totalPagesForPageBreak(int pageBreak) override;
    void prepareForPageBreakSubpage(int pageBreak, int subpage) override;
    void concludePageBreakSubpage(int pageBreak, int subpage) override;
    Ref<QLShape> filledCopy() override;

private:
    static Ref<NSObject> keyForTable(const QLTable* table);
    void insertTableIntoList(Ref<QLTable> table, NSMutableArray& list, QLTable* after);
    void removeTableFromList(QLTable& table, NSMutableArray& list, QLTable* parent);
    // A table listed among its own detail tables (or a cycle of them) raises, naming the file
    // and the table.
    void refuseDetailCycles(const QLArchiver& archiver) const;

    QLTable* _mainTable = nullptr; // not retained: it is child 0, and the dictionary holds it
    Ref<NSMutableDictionary> _tableDict;
    // The shared list of page breaks while a report is filled.
    Ref<NSMutableArray> _pageBreaks;
    Ref<QLShape> _tableGroupButton;
    // Each group, copies included, has its own.
    std::shared_ptr<const void> _lifetime = std::make_shared<char>();
};
