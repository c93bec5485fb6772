// QLTable(Reports) and QLTable(FillCopySupport): a table's answers to the report-filling protocol,
// and the page, row and group-stack operations its layout is made of.
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/model/QLTable.h"

#include "engine/foundation/NSArray+Quillora.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLTableGroup.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLFilledTable.h"
#include "engine/report/QLGroup.h"
#include "engine/report/QuilloraRun.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"

#include <exception>

namespace {

// Null for a plain data object, even one that is itself an array: only a QLGroup counts as a level
// of grouping.
NSArray* asGroup(NSObject* object)
{
    return dynamic_cast<QLGroup*>(object);
}

// Takes the table's filling state back when a layout raises, so that no page or group outlives
// the failed run in the template.
class FillingStateGuard {
public:
    explicit FillingStateGuard(QLTable& table, QuilloraRun* run) : _table(table), _run(run) {}
    ~FillingStateGuard()
    {
        // Runs on success as well as on failure: the table bears data for the run only while it is
        // being laid out.
        if (_run)
            _run->removeDataBearingObject(&_table);
        // More exceptions in flight than at construction means this very scope is being unwound.
        // Comparing with the stored count instead of zero keeps a filling that runs during some
        // other unwinding from losing its pages.
        if (std::uncaught_exceptions() > _exceptions)
            _table.postprocessReports();
    }
    FillingStateGuard(const FillingStateGuard&) = delete;
    FillingStateGuard& operator=(const FillingStateGuard&) = delete;

private:
    QLTable& _table;
    QuilloraRun* _run;
    int _exceptions = std::uncaught_exceptions();
};

} // namespace

const char* const QLDidAddTableRowNotification = "QLDidAddTableRowNotification";

// ---------------------------------------------------------------------------------------------
// QLTable(Reports)

void QLTable::preprocessReports()
{
    preprocessReportsWithPageBreaksTableGroupMasterObjectParentTable(nullptr, nullptr, nullptr, nullptr);
}

// Fetches and groups the objects, makes sure there is a page, then lets fillCopy() lay the groups
// out. A detail table is given its master's page breaks, so its rows go on the page the master is
// on. False means that rows were left over; the master's layout then treats its element as one
// that did not fit. The pages stay in _pageBreaks until postprocessReports().
bool QLTable::preprocessReportsWithPageBreaksTableGroupMasterObjectParentTable(Ref<NSMutableArray> pageBreaks,
                                                                               QLTableGroup* tableGroup,
                                                                               NSObject* masterObject,
                                                                               QLTable* parentTable)
{
    QuilloraRun* run = quillora();
    // Tested before anything is reset: in a nested call the groups, stack and pages still belong
    // to the outer filling.
    if (_beingFilled)
        NSException::raiseFormat(NSGenericException, "%@: table \"%@\" is filled inside itself: it is listed among its own detail tables",
                                 templateName(), tableName());
    forgetFillingState();
    FillingStateGuard guard(*this, run);
    // Only a table without a parent clears the flag. A detail table is filled in the middle of its
    // master's layout, where a break may still be waiting for the enclosing summaries.
    if (run && !parentTable)
        run->setNeedsPageBreak(false);
    QLDataSource* dataSource = _dataBinding.dataSource().get();
    Ref<NSArray> objects = dataSource ? dataSource->fetchObjectsForObjectWithObject(this, masterObject) : nullptr;
    if (run && dataSource && !masterObject && dataSource->fetchesRunObjectsForShape(*this) && !run->objectsForName(*tableName()))
        logLeftOut(*NSString::stringWithFormat("the data has no objects named \"%@\", so the table prints no rows", tableName()));
    if (_wraps && run)
        run->addWrappableShape(Ref<QLShape>(this));
    // No data source or no fetched objects gives an empty group, not none, so that header and
    // summary rows can still be printed.
    _groupStack = NSMutableArray::array();
    _groups = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(objects ? objects.get() : NSArray::array().get(),
                                                                    _groupingKeys.get(), sortOrderings().get());
    // Page break number i prints the data of object i in this array. At index 0 these are the
    // elements of the outermost group.
    _pageBreakObjects = _groups;
    // Deeper levels than the grouping keys make never break, and their objects are not needed.
    if (_pageBreakGroupIndex > 0 && _pageBreakGroupIndex <= maximumGroupingLevels)
        _pageBreakObjects = ql::objectsAtLevel(*_groups, _pageBreakGroupIndex);
    _tableGroup = tableGroup;
    _parentTable = parentTable;
    _pageBreaks = pageBreaks ? pageBreaks : NSMutableArray::array();
    if (run)
        run->addDataBearingObject(Ref<NSObject>(this));
    // A detail table finds its master's pages here and continues on the last one; only an empty
    // list gets its first page break and page.
    if (_pageBreaks->count() == 0) {
        addPageBreak();
        addPage();
    }
    // fillCopy() lays out whatever is on top of the stack, so the outermost group has to be there
    // first.
    pushGroupAtPosition(_groups, 0);
    _beingFilled = true;
    bool complete = false;
    try {
        complete = fillCopy();
    } catch (...) {
        // The guard does not reset this flag; left set, it would make the next filling of this
        // table raise as if it were nested.
        _beingFilled = false;
        throw;
    }
    _beingFilled = false;
    popGroup();
    if (!_wraps)
        noteRowsLeftOutOfATableThatDoesNotWrap(complete);
    return complete;
}

Ref<NSString> QLTable::templateName() const
{
    QuilloraRun* run = quillora();
    const QLDocumentInfo* document = run ? run->currentDocumentInfo().get() : nullptr;
    Ref<NSString> name = document ? document->filename() : nullptr;
    return name && name->length() ? name : NSString::stringWithUTF8String("(template)");
}

// Never null, so callers may dereference the result for a table without a name.
Ref<NSString> QLTable::tableName() const
{
    return name() ? name() : NSString::string();
}

void QLTable::logLeftOut(const NSString& what) const
{
    if (QuilloraRun* run = quillora())
        run->logOncePerRun(*NSString::stringWithFormat("%@: table \"%@\": %@", templateName(), tableName(), &what));
}

// A table that does not wrap shows its first page for every page break: what lies beyond is lost.
// The page breaks of a table in a group are the group's, shared with the other tables.
void QLTable::noteRowsLeftOutOfATableThatDoesNotWrap(bool complete) const
{
    // For a table in a group the count is taken as 0, so only an incomplete layout is reported
    // there. For a lone table, three page breaks with a complete layout report 2 groups left out.
    NSUInteger pageBreaks = _pageBreaks && !_tableGroup ? _pageBreaks->count() : 0;
    if (complete && pageBreaks <= 1)
        return;
    const char* why = _readWithoutWrapsOrPageBreak ? " (its template predates \"Wraps\" and \"PageBreak\")" : "";
    if (!complete)
        logLeftOut(*NSString::stringWithFormat("the table does not wrap%s: the rows after its first page are left out", why));
    else
        logLeftOut(*NSString::stringWithFormat("the table does not wrap%s: it shows its first group on every page and leaves out the others (%lu)",
                                               why, static_cast<unsigned long>(pageBreaks - 1)));
}

// Stack and positions are cleared together because they run in parallel, one position for each
// object on the stack.
void QLTable::forgetFillingState()
{
    _groups = nullptr;
    _pageBreakObjects = nullptr;
    _pageBreaks = nullptr;
    _groupStack = nullptr;
    _groupPositions.clear();
    _tableGroup = nullptr;
    _parentTable = nullptr;
}

// Call this only after the pages have been collected: from here on filledCopy() returns null and
// the page counts are 0. A detail table can be cleared right after its filling, since its pages
// live in the master's list.
void QLTable::postprocessReports()
{
    forgetFillingState();
    QuilloraRun* run = quillora();
    if (_wraps && run)
        run->removeWrappableShape(this);
}

int QLTable::totalNumberOfPages()
{
    return _pageBreaks ? static_cast<int>(ql::countDeep(*_pageBreaks)) : 0;
}

int QLTable::totalPageBreaks()
{
    return _pageBreaks ? static_cast<int>(_pageBreaks->count()) : 0;
}

// An index outside the page breaks, or a table that is not filled, counts no pages.
int QLTable::totalPagesForPageBreak(int pageBreak)
{
    if (!_pageBreaks || pageBreak < 0 || static_cast<NSUInteger>(pageBreak) >= _pageBreaks->count())
        return 0;
    return static_cast<int>(static_cast<NSArray&>(*_pageBreaks->objectAtIndex(static_cast<NSUInteger>(pageBreak))).count());
}

// Makes the object of this page break available to the run while its pages are printed;
// concludePageBreakSubpage() must follow with the same index to take it back. A table without
// objects still has one page break, so index 0 may already lie past the end of the objects.
void QLTable::prepareForPageBreakSubpage(int pageBreak, int)
{
    QuilloraRun* run = quillora();
    if (!run || !_pageBreakObjects || pageBreak < 0 || static_cast<NSUInteger>(pageBreak) >= _pageBreakObjects->count())
        return;
    run->addDataBearingObject(_pageBreakObjects->objectAtIndex(static_cast<NSUInteger>(pageBreak)));
}

void QLTable::concludePageBreakSubpage(int pageBreak, int)
{
    QuilloraRun* run = quillora();
    if (!run || !_pageBreakObjects || pageBreak < 0 || static_cast<NSUInteger>(pageBreak) >= _pageBreakObjects->count())
        return;
    run->removeDataBearingObject(_pageBreakObjects->objectAtIndex(static_cast<NSUInteger>(pageBreak)).get());
}

// Lays nothing out: it hands over the page already filled for the run's current page break and
// page. Null, where this table has no such page, makes the enclosing shape leave the table out of
// its own copy.
Ref<QLShape> QLTable::filledCopy()
{
    QuilloraRun* run = quillora();
    if (!run || !_pageBreaks || _pageBreaks->count() == 0)
        return nullptr;
    if (!_wraps) {
        const auto& first = static_cast<const NSArray&>(*_pageBreaks->objectAtIndex(0));
        if (first.count() == 0)
            return nullptr;
        // The same first page appears on every printed page, so each of them gets a deep copy of
        // its own.
        return static_ref_cast<QLShape>(static_cast<const QLShape&>(*first.objectAtIndex(0)).copyDeepWithZone());
    }
    int pageBreak = run->pageBreak();
    int page = run->pageBreakPage();
    if (pageBreak < 0 || static_cast<NSUInteger>(pageBreak) >= _pageBreaks->count())
        return nullptr;
    const auto& pages = static_cast<const NSArray&>(*_pageBreaks->objectAtIndex(static_cast<NSUInteger>(pageBreak)));
    if (page < 0 || static_cast<NSUInteger>(page) >= pages.count())
        return nullptr;
    // The stored page itself, not a copy: whatever is changed in it afterwards changes the layout
    // kept here.
    return static_ref_cast<QLShape>(pages.objectAtIndex(static_cast<NSUInteger>(page)));
}

Ref<NSObject> QLTable::valueForKeyChain(const NSString& chain) const
{
    ql::KeyChainPlace place;
    return valueForKeyChain(chain, place);
}

// Only the top of the stack is asked, not the levels below it. "Row" is a fallback, so an object
// with a value of its own under that key wins; otherwise position 4 yields 5.
Ref<NSObject> QLTable::valueForKeyChain(const NSString& chain, ql::KeyChainPlace& place) const
{
    if (groupStackDepth() == 0)
        return nullptr;
    if (Ref<NSObject> value = ql::valueForKeyChain(*_groupStack->lastObject(), chain, place))
        return value;
    if (!chain.isEqualToString("Row") || _groupPositions.empty())
        return nullptr;
    return NSNumber::numberWithInt(static_cast<int>(_groupPositions.back()) + 1);
}

// ---------------------------------------------------------------------------------------------
// QLTable(FillCopySupport)

void QLTable::pushGroupAtPosition(Ref<NSObject> group, NSUInteger position)
{
    if (!_groupStack)
        _groupStack = NSMutableArray::array();
    _groupStack->addObject(std::move(group));
    _groupPositions.push_back(position);
}

// Pushes an object whose position the caller does not know, as reprinting does, so that "Row"
// gives the same number as where the object was first laid out.
void QLTable::pushGroup(Ref<NSObject> group)
{
    // An object on the stack already keeps its position; another one is found by identity.
    for (NSUInteger index = groupStackDepth(); index-- > 0;) {
        if (_groupStack->objectAtIndex(index) == group) {
            pushGroupAtPosition(group, _groupPositions[index]);
            return;
        }
    }
    NSUInteger position = 0;
    auto* qlGroup = dynamic_cast<QLGroup*>(group.get());
    // A sub-group is looked up in its parent, any other object in the innermost group on the
    // stack. The outermost group has no parent and gets position 0.
    const NSArray* holder = qlGroup ? static_cast<NSArray*>(qlGroup->parent()) : realTopGroup().get();
    if (holder) {
        // By identity, because two data objects that compare equal would otherwise share the first
        // one's row number.
        NSUInteger found = holder->indexOfObjectIdenticalTo(group.get());
        position = found == NSNotFound ? 0 : found;
    }
    pushGroupAtPosition(std::move(group), position);
}

void QLTable::popGroup()
{
    if (groupStackDepth() == 0)
        return;
    _groupStack->removeLastObject();
    _groupPositions.pop_back();
}

Ref<NSObject> QLTable::topGroup() const
{
    return groupStackDepth() > 0 ? _groupStack->lastObject() : nullptr;
}

Ref<NSString> QLTable::topGroupKey() const
{
    auto* group = dynamic_cast<QLGroup*>(topGroup().get());
    return group ? group->key() : nullptr;
}

// While an element is laid out it is itself on top of the stack. With an outer group, a sub-group
// and a data object stacked, this skips the object and returns the sub-group.
Ref<NSArray> QLTable::realTopGroup() const
{
    for (NSUInteger index = groupStackDepth(); index-- > 0;) {
        if (NSArray* group = asGroup(_groupStack->objectAtIndex(index).get()))
            return Ref<NSArray>(group);
    }
    return nullptr;
}

// The new page break has no page yet: addPage() has to follow before rows can be added.
void QLTable::addPageBreak()
{
    _pageBreaks->addObject(NSMutableArray::array());
}

void QLTable::addPage()
{
    // Goes into the last page break, so there must be one. A table in a table group makes pages
    // with the group's attributes, because all tables of the group share them.
    Ref<QLFilledTable> page = make<QLFilledTable>();
    if (_tableGroup)
        page->setAttributesFromShape(*_tableGroup);
    else
        page->setAttributesFromShape(*this);
    // A page of a locked table still takes its rows.
    page->setLocked(false);
    static_cast<NSMutableArray&>(*_pageBreaks->lastObject()).addObject(page);
}

Ref<QLShape> QLTable::tableShapeForLastPage() const
{
    if (!_pageBreaks || _pageBreaks->count() == 0)
        return nullptr;
    return static_ref_cast<QLShape>(static_cast<const NSArray&>(*_pageBreaks->lastObject()).lastObject());
}

void QLTable::addRow(Ref<QLShape> row)
{
    Ref<QLShape> page = tableShapeForLastPage();
    if (!page || !row)
        return;
    // The row is on the page before observers hear of it, and callers test the fit only after this
    // returns, so a height changed by an observer is taken into account. A row the layout takes
    // back later has been announced all the same.
    page->addChildBelowLastChild(row);
    if (!_postsDidAddTableRowNotification)
        return;
    Ref<NSMutableDictionary> userInfo = NSMutableDictionary::dictionary();
    userInfo->setObjectForKey(row, "TableRow");
    userInfo->setObjectForKey(Ref<NSObject>(this), "Table");
    if (Ref<NSObject> object = topGroup())
        userInfo->setObjectForKey(object, "RowObject");
    NSNotificationCenter::defaultCenter()->postNotificationName(NSString::stringWithUTF8String(QLDidAddTableRowNotification),
                                                                Ref<NSObject>(quillora()), userInfo);
}

bool QLTable::lastChildCrossesLowerBounds() const
{
    // HTML keeps all rows on one page, so no row ever overflows and the layout does not wrap.
    QuilloraRun* run = quillora();
    if (run && run->generatingHTML())
        return false;
    Ref<QLShape> page = tableShapeForLastPage();
    if (!page || page->childCount() == 0)
        return false;
    const QLShape& last = page->childAtIndex(page->childCount() - 1);
    // Coordinates grow upwards and rows are stacked downwards, so the last row is the lowest. With
    // the page's bottom at 0, a row ending at 0 fits and one ending at -4 does not.
    return NSMinY(last.boundsInParentCoords()) < NSMinY(page->bounds());
}

// Tells whether the page holds more than the rows its nesting alone accounts for. Without this
// test a group could be moved from page to page, each time meeting the same few rows again.
bool QLTable::childCountThisPageExceedsMinimum() const
{
    Ref<QLShape> page = tableShapeForLastPage();
    if (!page)
        return false;
    NSUInteger nestingRows = 0;
    for (NSUInteger index = 0; index < groupStackDepth(); ++index) {
        auto* group = dynamic_cast<QLGroup*>(_groupStack->objectAtIndex(index).get());
        if (!group)
            continue;
        Ref<NSString> key = group->key();
        // Counts the rows the template defines, whether or not they are on this page. One stacked
        // group with a header and a details row gives 2: a page with two rows does not exceed the
        // minimum, one with three does.
        nestingRows += (headerRowForKey(key.get()) ? 1 : 0) + (detailsRowForKey(key.get()) ? 1 : 0)
            + (summaryRowForKey(key.get()) ? 1 : 0);
    }
    return page->childCount() > nestingRows;
}

// A given header answers for itself. Otherwise the nearest row printed above the group or object
// decides, searched outwards level by level and finally in the parent table.
int QLTable::numberOfChildrenToStayWithForGroupAndHeader(NSObject* group, QLTableRow* header) const
{
    if (header)
        return header->numberOfChildrenToStayWith();
    if (!group)
        return 0;
    auto* qlGroup = dynamic_cast<QLGroup*>(group);
    Ref<NSArray> realTop = realTopGroup();
    Ref<NSString> key;
    // What stands above a sub-group belongs to its parent's level, hence the parent's key; for a
    // data object it is the key of the group that holds it.
    if (qlGroup)
        key = qlGroup->parent() ? qlGroup->parent()->key() : nullptr;
    else if (auto* top = dynamic_cast<QLGroup*>(realTop.get()))
        key = top->key();
    // Details before header: the details row is the one directly above the content.
    if (Ref<QLTableRow> details = detailsRowForKey(key.get()))
        return details->numberOfChildrenToStayWith();
    if (Ref<QLTableRow> keyHeader = headerRowForKey(key.get()))
        return keyHeader->numberOfChildrenToStayWith();
    if (qlGroup && qlGroup->parent())
        return numberOfChildrenToStayWithForGroupAndHeader(qlGroup->parent(), nullptr);
    if (!qlGroup)
        return realTop ? numberOfChildrenToStayWithForGroupAndHeader(realTop.get(), nullptr) : 0;
    // A detail table's outermost group stands below its master's current element, so the search
    // goes on from there.
    if (_parentTable)
        return _parentTable->numberOfChildrenToStayWithForGroupAndHeader(_parentTable->topGroup().get(), nullptr);
    return 0;
}

void QLTable::reprintParentRowsForObjectInGroup(NSObject* object, NSArray& group)
{
    reprintParentRowsForObjectInGroupSkipDetails(object, group, false);
}

// Recurses before adding rows of its own, so the page starts with the master table's rows, then
// those of the outer groups, then this level's. skipDetails holds for this level only; the outer
// levels print their details rows.
void QLTable::reprintParentRowsForObjectInGroupSkipDetails(NSObject* object, NSArray& group, bool skipDetails)
{
    auto* qlGroup = dynamic_cast<QLGroup*>(&group);
    if (!qlGroup)
        return;
    Ref<NSString> key = qlGroup->key();
    Ref<QLTableRow> header = headerRowForKey(key.get());
    Ref<QLTableRow> details = detailsRowForKey(key.get());
    if (!qlGroup->parent() && _parentTable) {
        // The master's stack still has the element being detailed on top. Its rows reach the same
        // page, as both tables share one list of page breaks.
        if (Ref<NSArray> masterGroup = _parentTable->realTopGroup())
            _parentTable->reprintParentRowsForObjectInGroupSkipDetails(_parentTable->topGroup().get(), *masterGroup, false);
    }
    if (qlGroup->parent())
        reprintParentRowsForObjectInGroupSkipDetails(qlGroup, *qlGroup->parent(), false);
    if (header && header->reprintWhenWrapped()) {
        // On the stack only while the copy is filled, so that the row's keys are looked up in this
        // group; it is off again before the row is added.
        pushGroup(Ref<NSObject>(qlGroup));
        Ref<QLShape> row = header->filledCopyForReprintOfObjectAtRow(qlGroup, -1);
        popGroup();
        addReprintedRow(row);
    }
    // A null object comes from a group without elements: there is no details row to repeat.
    if (skipDetails || !details || !details->reprintWhenWrapped() || !object)
        return;
    pushGroup(Ref<NSObject>(object));
    Ref<QLShape> row = details->filledCopyForReprintOfObjectAtRow(object, -1);
    popGroup();
    addReprintedRow(row);
}

// A reprinted row is a copy: one that does not fit on the page is left off rather than run over
// the table's edge.
void QLTable::addReprintedRow(Ref<QLShape> row)
{
    // Added first and tested afterwards, because the fit check looks at the last row on the page.
    addRow(std::move(row));
    if (!lastChildCrossesLowerBounds())
        return;
    if (Ref<QLShape> page = tableShapeForLastPage())
        page->removeLastChild();
}
