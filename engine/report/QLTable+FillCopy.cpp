// QLTable(FillCopy): lays one group out onto the table's pages: its header, each element with its
// details row and content (a sub-group, or the detail tables of an object), and its summary,
// breaking pages by the keep-with, reprint and page-break rules.
//
// Every move to a new page must make progress: an element or header that does not fit even on
// the page it was moved to stays there (it is pinned): its first row is placed whether it fits or
// not, and its content goes on with real fit checks, breaking pages itself instead of handing the
// element back. Rows are pulled back from the current page only, so the layout never repeats a
// step without end, and no row ends below the table's edge unless it alone is taller.
#include "engine/model/QLTable.h"

#include "engine/model/QLTableGroup.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLGroup.h"
#include "engine/report/QuilloraRun.h"

#include <functional>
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

    ~GroupLayout() { unpin(); }

    GroupLayout(const GroupLayout&) = delete;
    GroupLayout& operator=(const GroupLayout&) = delete;

    bool layOut();

private:
    // The steps of laying a group out; each names the step that follows it.
    enum class Step { Header, HeaderOverflow, Element, Content, PinElement, EmptySummary, AfterElement, ElementOverflow, MoveElement,
                      SummaryOverflow, PullBack, PageBreakCheck, Done, Incomplete };

    bool fits() const { return !_table.lastChildCrossesLowerBounds(); }
    bool exceedsMinimum() const { return _table.childCountThisPageExceedsMinimum(); }
    // The enclosing level, or the master table, can move the whole group to another page; not
    // when the group is the content of an element pinned to its page.
    bool enclosingLevelMoves() const { return !_insidePinnedElement && (_group.parent() || _table.parentTable()); }
    bool isInsidePinnedElement() const
    {
        const NSObject* pinned = _run ? _run->pinnedElement() : nullptr;
        if (!pinned)
            return false;
        if (pinned == &_group)
            return true;
        QLTable* master = _table.parentTable();
        return !_group.parent() && master && master->topGroup().get() == pinned;
    }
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
    // Until the element at the index is laid out, the groups inside it may not hand it back.
    void pin()
    {
        if (_pinnedIndex != NSNotFound || !_run)
            return;
        _pinnedIndex = _index;
        _enclosingPinned = _run->pinnedElement();
        _run->setPinnedElement(element(_index).get());
    }
    void unpin()
    {
        if (_pinnedIndex == NSNotFound || !_run)
            return;
        _pinnedIndex = NSNotFound;
        _run->setPinnedElement(_enclosingPinned);
    }
    Ref<NSObject> element(NSUInteger index) const { return _group.objectAtIndex(index); }
    bool elementsAreObjects() const { return _count == 0 || !dynamic_cast<QLGroup*>(element(0).get()); }
    void addDetailsRow(NSUInteger index)
    {
        if (_details)
            _table.addRow(_details->filledCopyForObjectAtRow(element(index).get(), static_cast<int>(index)));
    }
    // The details row of an element moved to a continuation page: its "Reprint" version, else the
    // version it would have had where it was.
    void addMovedDetailsRow(NSUInteger index)
    {
        if (_details)
            _table.addRow(_details->filledCopyForReprintOfObjectAtRow(element(index).get(), static_cast<int>(index)));
    }
    // A row that must stand on this page after the rows reprinted at its top (from the mark on):
    // when they leave it no room, it stands there alone. One taller than the page is cut anyway.
    void makeRoomAtTopOfPage(const RowMark& pageStart, const std::function<void()>& addRow)
    {
        if (fits() || !onCurrentPage(pageStart))
            return;
        Ref<QLShape> page = _table.tableShapeForLastPage();
        const QLShape& row = page->childAtIndex(page->childCount() - 1);
        if (page->childCount() <= pageStart.count + 1 || NSHeight(row.bounds()) > NSHeight(page->bounds()))
            return;
        removeRowsSince(pageStart);
        addRow();
    }
    // A row that stays where it is: it is cut at the table's edge when it alone is taller.
    void noteRowTallerThanPage(const char* part)
    {
        if (!fits())
            _table.logLeftOut(*NSString::stringWithFormat("a %s row taller than the table is cut at the table's bottom edge", part));
    }

    Step placeHeader();
    Step addHeaderOnPage(const RowMark& pageStart);
    Step pinElement();
    Step placeEmptySummary();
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
    QuilloraRun* _run;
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
    // The start of the page the moved element went to (behind the reprinted parent rows there).
    RowMark _movedPageStart;
    NSUInteger _pinnedIndex = NSNotFound;
    const NSObject* _enclosingPinned = nullptr;
    bool _insidePinnedElement = isInsidePinnedElement();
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
        case Step::PinElement: step = pinElement(); break;
        case Step::EmptySummary: step = placeEmptySummary(); break;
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
        _movedPageStart = mark();
        if (QLGroup* parent = _group.parent())
            _table.reprintParentRowsForObjectInGroup(&_group, *parent);
    }
    _headerMoved = true;
    return addHeaderOnPage(_movedPageStart);
}

GroupLayout::Step GroupLayout::addHeaderOnPage(const RowMark& pageStart)
{
    auto add = [this] {
        _headerStart = mark();
        if (_filledHeader)
            _table.addRow(_filledHeader);
    };
    add();
    makeRoomAtTopOfPage(pageStart, add);
    noteRowTallerThanPage("header");
    _index = 0;
    return Step::Element;
}

GroupLayout::Step GroupLayout::placeElement()
{
    if (_count == 0 && _summary)
        return Step::EmptySummary;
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
    // The class records answer: a data row failing a dynamic_cast costs a walk of its C++ bases.
    if (object && object->isKindOfClass(QLGroup::staticClass()))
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
    unpin();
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
    // A pinned element's content stops only where a table inside it does not wrap.
    if (_pinnedIndex == _index)
        return Step::AfterElement;
    removeRowsSince(_starts[_index]);
    if (!_table.wraps()) {
        _table.popGroup();
        return Step::Incomplete;
    }
    // The header keeps its first elements with it: the group starts again on a new page.
    int keepWith = _table.numberOfChildrenToStayWithForGroupAndHeader(&_group, _header.get());
    RowMark groupStart = _header ? _headerStart : _starts[0];
    // Not inside a pinned element: its first row would be left alone on the page.
    if (static_cast<long long>(_index) < keepWith && !_headerMoved && !_restarted && !_insidePinnedElement
        && exceedsMinimum() && onCurrentPage(groupStart)) {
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
    if (_movedIndex == _index || pageIsEmpty())
        return Step::PinElement;
    _movedIndex = _index;
    _table.addPage();
    _movedPageStart = mark();
    _table.reprintParentRowsForObjectInGroupSkipDetails(element(_index).get(), _group, true);
    _starts[_index] = mark();
    addMovedDetailsRow(_index);
    return fits() ? Step::Content : Step::PinElement;
}

// The element stays on this page: its details row is placed whether it fits or not (alone at the
// top when the reprinted rows leave no room), and the groups inside it break pages themselves.
GroupLayout::Step GroupLayout::pinElement()
{
    bool moved = _movedIndex == _index;
    _movedIndex = _index;
    removeRowsSince(_starts[_index]);
    auto add = [this, moved] {
        _starts[_index] = mark();
        if (moved)
            addMovedDetailsRow(_index);
        else
            addDetailsRow(_index);
    };
    add();
    if (moved)
        makeRoomAtTopOfPage(_movedPageStart, add);
    noteRowTallerThanPage("details");
    pin();
    return Step::Content;
}

// A group without elements (no data, a master object without related objects) still prints its
// summary ("Total: 0"), kept with its header or its master's row like any summary.
GroupLayout::Step GroupLayout::placeEmptySummary()
{
    auto add = [this] {
        _summaryStart = mark();
        _table.addRow(_filledSummary);
    };
    _filledSummary = _summary->filledCopyForObjectAtRow(&_group, 0);
    add();
    if (fits())
        return Step::Done;
    removeRowsSince(_summaryStart);
    if (!_table.wraps())
        return Step::Incomplete;
    if (_header && !_headerMoved && !_insidePinnedElement && onCurrentPage(_headerStart) && exceedsMinimum()) {
        removeRowsSince(_headerStart);
        return Step::HeaderOverflow;
    }
    if (!_header && enclosingLevelMoves() && exceedsMinimum())
        return Step::Incomplete;
    RowMark pageStart = mark();
    if (!pageIsEmpty()) {
        _table.addPage();
        pageStart = mark();
        _table.reprintParentRowsForObjectInGroupSkipDetails(nullptr, _group, true);
    }
    add();
    makeRoomAtTopOfPage(pageStart, add);
    noteRowTallerThanPage("summary");
    return Step::Done;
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
    // Nothing to take along: the summary goes to a new page on its own, behind the reprinted
    // parent rows; the last details row comes along only in a "Reprint" version of its own, as
    // an identical copy would be counted twice.
    _index = _count - 1;
    _table.addPage();
    RowMark pageStart = mark();
    if (_group.parent()) {
        bool skipDetails = !_details || !_details->hasVersion(*NSString::stringWithUTF8String(ql::TableRowVersionReprint));
        _table.reprintParentRowsForObjectInGroupSkipDetails(element(_index).get(), _group, skipDetails);
    }
    auto add = [this] {
        _summaryStart = mark();
        _table.addRow(_filledSummary);
    };
    add();
    makeRoomAtTopOfPage(pageStart, add);
    noteRowTallerThanPage("summary");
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
