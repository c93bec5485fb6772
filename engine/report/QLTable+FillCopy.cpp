// QLTable(FillCopy): lays one group out onto the table's pages: its header, each element with its
// details row and content (a sub-group, or the detail tables of an object), and its summary,
// breaking pages by the keep-with, reprint and page-break rules.
//
// Every move to a new page must make progress: an element or header that does not fit even on
// the page it was moved to is placed there anyway (forced placement), and rows are pulled back
// from the current page only, so the layout never repeats a step without end and loses no row.
#include "engine/model/QLTable.h"

#include "engine/model/QLTableGroup.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLGroup.h"
#include "engine/report/Quillora.h"

#include <vector>

namespace {

// Where a row was about to be added: the page and how many rows it held.
struct RowMark {
    const QLShape* page = nullptr;
    NSUInteger count = 0;
};

class GroupLayout {
public:
    GroupLayout(QLTable& table, QLGroup& group)
        : _table(table)
        , _group(group)
        , _run(table.quillora())
        , _count(group.count())
        , _starts(group.count())
    {
        Ref<NSString> key = group.key();
        _header = table.headerRowForKey(key.get());
        _details = table.detailsRowForKey(key.get());
        _summary = table.summaryRowForKey(key.get());
    }

    ~GroupLayout() { endForcedPlacement(); }

    GroupLayout(const GroupLayout&) = delete;
    GroupLayout& operator=(const GroupLayout&) = delete;

    bool layOut();

private:
    // The steps of laying a group out; each names the step that follows it.
    enum class Step { Header, HeaderOverflow, Element, Content, AfterElement, ElementOverflow, MoveElement,
                      SummaryOverflow, PullBack, PageBreakCheck, Done, Incomplete };

    bool forced() const { return _run && _run->forcedPlacementDepth() > 0; }
    bool fits() const { return forced() || !_table.lastChildCrossesLowerBounds(); }
    bool exceedsMinimum() const { return !forced() && _table.childCountThisPageExceedsMinimum(); }
    // The enclosing level, or the master table, can move the whole group to another page.
    bool enclosingLevelMoves() const { return _group.parent() || _table.parentTable(); }
    RowMark mark() const
    {
        Ref<QLShape> page = _table.tableShapeForLastPage();
        return {page.get(), page ? page->childCount() : 0};
    }
    bool onCurrentPage(const RowMark& start) const { return start.page == _table.tableShapeForLastPage().get(); }
    // Takes the rows added since the mark off the page; rows on earlier pages stay.
    void removeRowsSince(const RowMark& start)
    {
        Ref<QLShape> page = _table.tableShapeForLastPage();
        if (!page || page.get() != start.page)
            return;
        while (page->childCount() > start.count)
            page->removeLastChild();
    }
    bool pageIsEmpty() const
    {
        Ref<QLShape> page = _table.tableShapeForLastPage();
        return !page || page->childCount() == 0;
    }
    // Until the element at the index is laid out, its rows (and those of its content, in this and
    // in detail tables) count as fitting.
    void beginForcedPlacement()
    {
        if (_forcedIndex != NSNotFound || !_run)
            return;
        _forcedIndex = _index;
        _run->setForcedPlacementDepth(_run->forcedPlacementDepth() + 1);
    }
    void endForcedPlacement()
    {
        if (_forcedIndex == NSNotFound || !_run)
            return;
        _forcedIndex = NSNotFound;
        _run->setForcedPlacementDepth(_run->forcedPlacementDepth() - 1);
    }
    Ref<NSObject> element(NSUInteger index) const { return _group.objectAtIndex(index); }
    bool elementsAreObjects() const { return _count == 0 || !dynamic_cast<QLGroup*>(element(0).get()); }
    void addDetailsRow(NSUInteger index)
    {
        if (_details)
            _table.addRow(_details->filledCopyForObjectAtRow(element(index).get(), static_cast<int>(index)));
    }

    Step placeHeader();
    Step headerOverflow();
    Step placeElement();
    bool layOutContent();
    Step afterElement();
    Step elementOverflow();
    Step moveElement();
    Step summaryOverflow();
    Step pullBack();
    Step pageBreakCheck();

    QLTable& _table;
    QLGroup& _group;
    Quillora* _run;
    NSUInteger _count;
    Ref<QLTableRow> _header;
    Ref<QLTableRow> _details;
    Ref<QLTableRow> _summary;
    Ref<QLShape> _filledHeader;
    Ref<QLShape> _filledSummary;
    RowMark _headerStart;
    RowMark _summaryStart;
    std::vector<RowMark> _starts;
    // The element being laid out; while it is, it is the table's topGroup.
    NSUInteger _index = 0;
    bool _pullingBackForSummary = false;
    // Each of these happens once per group, so the layout always moves on.
    bool _headerMoved = false;
    bool _restarted = false;
    NSUInteger _movedIndex = NSNotFound;
    NSUInteger _forcedIndex = NSNotFound;
};

bool GroupLayout::layOut()
{
    Step step = Step::Header;
    while (step != Step::Done && step != Step::Incomplete) {
        switch (step) {
        case Step::Header: step = placeHeader(); break;
        case Step::HeaderOverflow: step = headerOverflow(); break;
        case Step::Element: step = placeElement(); break;
        case Step::Content: step = layOutContent() ? Step::AfterElement : Step::ElementOverflow; break;
        case Step::AfterElement: step = afterElement(); break;
        case Step::ElementOverflow: step = elementOverflow(); break;
        case Step::MoveElement: step = moveElement(); break;
        case Step::SummaryOverflow: step = summaryOverflow(); break;
        case Step::PullBack: step = pullBack(); break;
        case Step::PageBreakCheck: step = pageBreakCheck(); break;
        case Step::Done:
        case Step::Incomplete: break;
        }
    }
    return step == Step::Done;
}

GroupLayout::Step GroupLayout::placeHeader()
{
    _index = 0;
    if (!_header)
        return Step::Element;
    _filledHeader = _header->filledCopyForObjectAtRow(&_group, 0);
    _headerStart = mark();
    _table.addRow(_filledHeader);
    if (fits())
        return Step::Element;
    removeRowsSince(_headerStart);
    return Step::HeaderOverflow;
}

// The header is off the page (with any element after it); the elements start over behind it.
GroupLayout::Step GroupLayout::headerOverflow()
{
    if (!_table.wraps())
        return Step::Incomplete;
    int keepWith = _table.numberOfChildrenToStayWithForGroupAndHeader(&_group, nullptr);
    if (keepWith != 0 && exceedsMinimum() && enclosingLevelMoves())
        return Step::Incomplete;
    // A header that does not fit on an empty page, or on the page it was moved to, stays.
    if (!_headerMoved && !pageIsEmpty()) {
        _table.addPage();
        if (QLGroup* parent = _group.parent())
            _table.reprintParentRowsForObjectInGroup(&_group, *parent);
    }
    _headerMoved = true;
    _headerStart = mark();
    if (_filledHeader)
        _table.addRow(_filledHeader);
    _index = 0;
    return Step::Element;
}

GroupLayout::Step GroupLayout::placeElement()
{
    if (_index >= _count)
        return Step::Done;
    _table.pushGroupAtPosition(element(_index), _index);
    _starts[_index] = mark();
    addDetailsRow(_index);
    return fits() ? Step::Content : Step::ElementOverflow;
}

// A sub-group is laid out in turn; an object fills the detail tables of this table's group.
bool GroupLayout::layOutContent()
{
    Ref<NSObject> object = element(_index);
    if (dynamic_cast<QLGroup*>(object.get()))
        return _table.fillCopy();
    QLTableGroup* tableGroup = _table.tableGroup();
    Ref<NSMutableArray> detailTables = tableGroup ? tableGroup->detailTablesOfTable(_table) : nullptr;
    if (!detailTables)
        return true;
    Ref<NSArray> snapshot = NSArray::arrayWithArray(*detailTables);
    for (const Ref<NSObject>& detail : *snapshot) {
        auto& detailTable = static_cast<QLTable&>(*detail);
        bool complete = detailTable.preprocessReportsWithPageBreaksTableGroupMasterObjectParentTable(
            _table.pageBreaks(), tableGroup, object.get(), &_table);
        detailTable.postprocessReports();
        if (!complete)
            return false;
    }
    return true;
}

GroupLayout::Step GroupLayout::afterElement()
{
    endForcedPlacement();
    _table.popGroup();
    if (!_summary || _index + 1 != _count)
        return Step::PageBreakCheck;
    _filledSummary = _summary->filledCopyForObjectAtRow(&_group, 0);
    _summaryStart = mark();
    _table.addRow(_filledSummary);
    return fits() ? Step::PageBreakCheck : Step::SummaryOverflow;
}

// The element (on the stack) or its content did not fit.
GroupLayout::Step GroupLayout::elementOverflow()
{
    removeRowsSince(_starts[_index]);
    if (!_table.wraps()) {
        _table.popGroup();
        return Step::Incomplete;
    }
    // The header keeps its first elements with it: the group starts again on a new page.
    int keepWith = _table.numberOfChildrenToStayWithForGroupAndHeader(&_group, _header.get());
    RowMark groupStart = _header ? _headerStart : _starts[0];
    if (static_cast<long long>(_index) < keepWith && !_headerMoved && !_restarted && exceedsMinimum()
        && onCurrentPage(groupStart)) {
        _table.popGroup();
        removeRowsSince(groupStart);
        if (_header)
            return Step::HeaderOverflow;
        if (enclosingLevelMoves())
            return Step::Incomplete;
        _restarted = true;
        _index = 0;
        _table.pushGroupAtPosition(element(0), 0);
        return Step::MoveElement;
    }
    if (_summary && _summary->numberOfChildrenToStayWith() > static_cast<long long>(_count - _index) && exceedsMinimum()) {
        _table.popGroup();
        _pullingBackForSummary = false;
        return Step::PullBack;
    }
    return Step::MoveElement;
}

// The element (on the stack, its rows off the page) continues on a new page behind the reprinted
// parent rows, its details row in the "Reprint" version; one moved there already stays put.
GroupLayout::Step GroupLayout::moveElement()
{
    // Moved already, or nothing on this page to leave behind: it stays here.
    if (_movedIndex == _index || pageIsEmpty()) {
        _movedIndex = _index;
        beginForcedPlacement();
        _starts[_index] = mark();
        addDetailsRow(_index);
        return Step::Content;
    }
    _movedIndex = _index;
    _table.addPage();
    _table.reprintParentRowsForObjectInGroupSkipDetails(element(_index).get(), _group, true);
    _starts[_index] = mark();
    if (_details)
        _table.addRow(_details->filledCopyWithVersion(*NSString::stringWithUTF8String(ql::TableRowVersionReprint)));
    return Step::Content;
}

GroupLayout::Step GroupLayout::summaryOverflow()
{
    removeRowsSince(_summaryStart);
    if (!_table.wraps())
        return Step::Incomplete;
    _index = _count;
    _pullingBackForSummary = true;
    return Step::PullBack;
}

// Takes elements of objects back off the page while the summary's keep-with count wants more of
// them than remain after the index; only elements that started on this page come back.
GroupLayout::Step GroupLayout::pullBack()
{
    NSUInteger start = _index;
    int keepWith = _summary ? _summary->numberOfChildrenToStayWith() : 0;
    // An element moved to this page is the first one on it: pulling it back would move it again.
    while (_index > 0 && keepWith > static_cast<long long>(_count - _index) && exceedsMinimum()
           && elementsAreObjects() && onCurrentPage(_starts[_index - 1])
           && (_movedIndex == NSNotFound || _index - 1 > _movedIndex)) {
        --_index;
        removeRowsSince(_starts[_index]);
    }
    if (_index != start) {
        _table.pushGroupAtPosition(element(_index), _index);
        return Step::ElementOverflow;
    }
    if (!_pullingBackForSummary) {
        _table.pushGroupAtPosition(element(_index), _index);
        return Step::MoveElement;
    }
    // Nothing to take along: the summary goes to a new page on its own.
    _index = _count - 1;
    _table.addPage();
    if (_group.parent())
        _table.reprintParentRowsForObjectInGroup(element(_index).get(), _group);
    _table.addRow(_filledSummary);
    return Step::PageBreakCheck;
}

// Each group at the page-break level starts a page break; a break due after the last element of
// a group waits until the enclosing groups have printed their summaries.
GroupLayout::Step GroupLayout::pageBreakCheck()
{
    Ref<NSObject> object = element(_index);
    ++_index;
    if (!_run)
        return Step::Element;
    const Ref<NSArray>& breakObjects = _table.pageBreakObjects();
    bool atBreakLevel = _table.hasPageBreak()
        && static_cast<long long>(_table.pageBreakGroupIndex()) + 1 == static_cast<long long>(_table.groupStackDepth())
        && breakObjects && breakObjects->lastObject() != object;
    if (!atBreakLevel && !_run->needsPageBreak())
        return Step::Element;
    if (_index == _count) {
        _run->setNeedsPageBreak(true);
        return Step::Element;
    }
    _table.addPageBreak();
    _table.addPage();
    if (QLGroup* parent = _group.parent())
        _table.reprintParentRowsForObjectInGroup(&_group, *parent);
    _run->setNeedsPageBreak(false);
    return Step::Element;
}

} // namespace

bool QLTable::fillCopy()
{
    auto* group = dynamic_cast<QLGroup*>(topGroup().get());
    if (!group)
        return true;
    GroupLayout layout(*this, *group);
    return layout.layOut();
}
