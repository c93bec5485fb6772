// QLTable: a split shape whose children are table rows titled after the grouping keys: for a key
// k the rows k + " Header", k + " Details" and k + " Summary". It carries what filling needs to
// fetch, group and sort its objects: the data source, a qualifier, grouping keys and sort
// orderings, and the level whose groups each start a page break.
#pragma once

#include "engine/model/QLDataBinding.h"
#include "engine/model/QLSplitShape.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"

#include <array>
#include <climits>
#include <vector>

class QLTableGroup;
class QLTableRow;
namespace ql {
struct KeyChainPlace;
}

// Posted for every row a table adds while it is filled, when the table asks for it; the object is
// the report run, the userInfo holds "TableRow", "Table" and "RowObject".
extern const char* const QLDidAddTableRowNotification;

class QL_EXPORT QLTable : public QLSplitShape {
    QL_OBJECT(QLTable, QLSplitShape)
protected:
    QLTable();
    // Copies take their own grouping keys and sort orderings; filling state is not copied.
    QLTable(const QLTable& other);

public:
    // The show flags have room for this many grouping levels; a template with more is refused.
    static constexpr int maximumGroupingLevels = 16;
    // The page-break level that means none.
    static constexpr int noPageBreak = INT_MAX;

    ~QLTable() override;
    static void setUpClass(Class& record);

    // nil while the qualifier applies only in the designer.
    Ref<NSString> qualifier() const override;
    // The stored text, whatever useQualifierOnlyInLayoutApp says.
    const Ref<NSString>& storedQualifier() const { return _dataBinding.storedQualifier(); }
    void setQualifier(Ref<NSString> qualifier);
    bool useQualifierOnlyInLayoutApp() const { return _dataBinding.useQualifierOnlyInLayoutApp(); }
    void setUseQualifierOnlyInLayoutApp(bool flag);
    bool wraps() const { return _wraps; }
    void setWraps(bool flag);
    bool postsDidAddTableRowNotification() const { return _postsDidAddTableRowNotification; }
    void setPostsDidAddTableRowNotification(bool flag);
    int pageBreakGroupIndex() const { return _pageBreakGroupIndex; }
    void setPageBreakGroupIndex(int level);
    bool hasPageBreak() const { return _pageBreakGroupIndex != noPageBreak; }

    Ref<NSObject> dataSource() const override;
    void setDataSource(Ref<QLDataSource> dataSource);
    const Ref<NSMutableArray>& groupingKeys() const { return _groupingKeys; }
    // Only strings are kept; more than maximumGroupingLevels keys raise NSRangeException.
    void setGroupingKeys(Ref<NSArray> keys);
    const Ref<NSMutableArray>& sortOrderings() const { return _dataBinding.sortOrderings(); }
    // Only sort orderings are kept.
    void setSortOrderings(Ref<NSArray> orderings);
    bool tableRowsDefaultToStructured() const { return _tableRowsDefaultToStructured; }
    void setTableRowsDefaultToStructured(bool flag) { _tableRowsDefaultToStructured = flag; }

    // Per grouping level; a level beyond the flags reads NO and is not written.
    bool showHeaderAtIndex(int level) const;
    bool showDetailsAtIndex(int level) const;
    bool showSummaryAtIndex(int level) const;
    void setShowHeaderAtIndex(bool flag, int level);
    void setShowDetailsAtIndex(bool flag, int level);
    void setShowSummaryAtIndex(bool flag, int level);

    // The rows of a grouping key: k + " Header", k + " Details", k + " Summary"; nil when missing
    // or when the child under the title is no table row.
    Ref<QLTableRow> headerRowForKey(const NSString* key) const;
    Ref<QLTableRow> detailsRowForKey(const NSString* key) const;
    Ref<QLTableRow> summaryRowForKey(const NSString* key) const;
    // Rebuilds the rows from the grouping keys and the show flags; rows that stay keep their
    // content.
    void groupingKeysChanged();
    // Sets the show flags from the rows that exist.
    void resetShowPartsArrays();

    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;
    void awakeFromArchive() override;

    // QLTable(Reports): engine/report/QLTable+Reports.cpp
    // A table fetches, groups and lays its objects out into pages during preprocessReports and
    // hands out the page of each page break and sub-page.
    void preprocessReports() override;
    // Lays the table out into the page-break list (a new one for nil); a detail table is laid out
    // for the master object of its parent table. NO when the table was not laid out completely.
    bool preprocessReportsWithPageBreaksTableGroupMasterObjectParentTable(Ref<NSMutableArray> pageBreaks,
                                                                          QLTableGroup* tableGroup,
                                                                          NSObject* masterObject, QLTable* parentTable);
    void postprocessReports() override;
    int totalNumberOfPages() override;
    int totalPageBreaks() override;
    int totalPagesForPageBreak(int pageBreak) override;
    void prepareForPageBreakSubpage(int pageBreak, int subpage) override;
    void concludePageBreakSubpage(int pageBreak, int subpage) override;
    Ref<QLShape> filledCopy() override;
    // The chain's value for the group or object being filled; "Row" answers its 1-based position
    // when that has no value of its own.
    Ref<NSObject> valueForKeyChain(const NSString& chain) const;
    // The same through the chain's place among the rows (ql::valueForKeyChain).
    Ref<NSObject> valueForKeyChain(const NSString& chain, ql::KeyChainPlace& place) const;
    // The grouped objects while the table is filled.
    const Ref<NSArray>& groups() const { return _groups; }
    const Ref<NSMutableArray>& pageBreaks() const { return _pageBreaks; }
    // The objects whose groups start page breaks: the elements at the page-break level.
    const Ref<NSArray>& pageBreakObjects() const { return _pageBreakObjects; }

    // QLTable(FillCopySupport): engine/report/QLTable+Reports.cpp
    // The group stack holds the top group, then the element of each level being laid out, each
    // with its position in its group.
    void pushGroup(Ref<NSObject> group);
    void pushGroupAtPosition(Ref<NSObject> group, NSUInteger position);
    void popGroup();
    Ref<NSObject> topGroup() const;
    Ref<NSString> topGroupKey() const;
    // The innermost group on the stack.
    Ref<NSArray> realTopGroup() const;
    NSUInteger groupStackDepth() const { return _groupStack ? _groupStack->count() : 0; }
    void addPageBreak();
    void addPage();
    Ref<QLShape> tableShapeForLastPage() const;
    void addRow(Ref<QLShape> row);
    bool lastChildCrossesLowerBounds() const;
    bool childCountThisPageExceedsMinimum() const;
    int numberOfChildrenToStayWithForGroupAndHeader(NSObject* group, QLTableRow* header) const;
    void reprintParentRowsForObjectInGroup(NSObject* object, NSArray& group);
    void reprintParentRowsForObjectInGroupSkipDetails(NSObject* object, NSArray& group, bool skipDetails);
    void addReprintedRow(Ref<QLShape> row);
    QLTableGroup* tableGroup() const { return _tableGroup; }
    // Logs once per run a line naming the template, the table and what the report leaves out.
    void logLeftOut(const NSString& what) const;
    QLTable* parentTable() const { return _parentTable; }

    // QLTable(FillCopy): engine/report/QLTable+FillCopy.cpp
    // Lays out topGroup: its header, each element with its details row and content, its summary,
    // breaking pages by the keep-with, reprint and page-break rules. NO when it did not fit and
    // the enclosing level may move it.
    bool fillCopy();

private:
    using LevelFlags = std::array<bool, maximumGroupingLevels>;
    enum class RowPart { Header, Details, Summary };

    static bool flagAtLevel(const LevelFlags& flags, int level);
    static void setFlagAtLevel(LevelFlags& flags, bool flag, int level);
    Ref<QLTableRow> rowForKey(const NSString* key, RowPart part) const;
    static Ref<NSString> rowTitle(const NSString& key, RowPart part);
    void takeRowForKey(const NSString& key, RowPart part, NSMutableArray& rows, NSMutableArray& titles);
    // Old templates group on the data source's entity last and take its name.
    void appendDataSourceEntityToGroupingKeys(const QLArchiver* archiver);

    QLDataBinding _dataBinding {true};
    bool _wraps = true;
    bool _postsDidAddTableRowNotification = false;
    Ref<NSMutableArray> _groupingKeys;
    int _pageBreakGroupIndex = noPageBreak;
    LevelFlags _showHeader {};
    LevelFlags _showDetails {};
    LevelFlags _showSummary {};
    bool _tableRowsDefaultToStructured = true;
    // The entity name of archives older than version 2, used once by awakeFromArchive.
    Ref<NSString> _dataSourceName;

    // Filling state, from preprocessReports to postprocessReports of one run.
    void forgetFillingState();
    Ref<NSString> templateName() const;
    Ref<NSString> tableName() const;
    void noteRowsLeftOutOfATableThatDoesNotWrap(bool complete) const;
    // Read from an archive that has no "Wraps" or no "PageBreak": it does not wrap by default.
    bool _readWithoutWrapsOrPageBreak = false;
    // While its layout runs: a table reached again inside it is refused.
    bool _beingFilled = false;
    Ref<NSArray> _groups;
    Ref<NSArray> _pageBreakObjects;
    Ref<NSMutableArray> _pageBreaks;
    Ref<NSMutableArray> _groupStack;
    std::vector<NSUInteger> _groupPositions;
    QLTableGroup* _tableGroup = nullptr; // not retained: the group fills its tables
    QLTable* _parentTable = nullptr;     // not retained: the master table fills its detail tables
};
