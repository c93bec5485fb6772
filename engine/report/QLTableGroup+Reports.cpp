// QLTableGroup(Reports): a table group lays every top-level table out, one after the other, onto
// one shared list of page breaks and hands out its pages.
#include "engine/model/QLTableGroup.h"

#include "engine/foundation/NSArray+Quillora.h"
#include "engine/model/QLTable.h"
#include "engine/report/QuilloraRun.h"

namespace {

// Each entry of the list is itself an array, the pages of one break. The result is a borrowed
// pointer, good only while the list keeps that entry; a missing list or an index outside it gives
// null.
const NSArray* pagesOfPageBreak(const NSMutableArray* pageBreaks, int pageBreak)
{
    if (!pageBreaks || pageBreak < 0 || static_cast<NSUInteger>(pageBreak) >= pageBreaks->count())
        return nullptr;
    return static_cast<const NSArray*>(pageBreaks->objectAtIndex(static_cast<NSUInteger>(pageBreak)).get());
}

} // namespace

void QLTableGroup::preprocessReports()
{
    QuilloraRun* run = quillora();
    if (run)
        run->addWrappableShape(Ref<QLShape>(this));
    // A fresh list per run, set before the early return below, so a group without tables has zero
    // pages rather than an earlier run's.
    _pageBreaks = NSMutableArray::array();
    Ref<NSMutableArray> topLevel = tableArrayForTable(nullptr);
    if (!topLevel)
        return;
    // Walks a copy, so a change to the group's own array during layout can't upset the loop.
    Ref<NSArray> tables = NSArray::arrayWithArray(*topLevel);
    for (const Ref<NSObject>& object : *tables) {
        auto& table = static_cast<QLTable&>(*object);
        table.preprocessReportsWithPageBreaksTableGroupMasterObjectParentTable(_pageBreaks, this, nullptr, nullptr);
        table.postprocessReports();
    }
}

void QLTableGroup::postprocessReports()
{
    // From here the counts are 0 and filledCopy() gives null until the next preprocessReports().
    _pageBreaks = nullptr;
    if (QuilloraRun* run = quillora())
        run->removeWrappableShape(this);
}

int QLTableGroup::totalNumberOfPages()
{
    return _pageBreaks ? static_cast<int>(ql::countDeep(*_pageBreaks)) : 0;
}

// Counts the outer list only: breaks of 2 and 3 pages give 2 here, while totalPagesForPageBreak(1)
// gives 3.
int QLTableGroup::totalPageBreaks()
{
    return _pageBreaks ? static_cast<int>(_pageBreaks->count()) : 0;
}

int QLTableGroup::totalPagesForPageBreak(int pageBreak)
{
    const NSArray* pages = pagesOfPageBreak(_pageBreaks.get(), pageBreak);
    return pages ? static_cast<int>(pages->count()) : 0;
}

void QLTableGroup::prepareForPageBreakSubpage(int, int)
{
}

void QLTableGroup::concludePageBreakSubpage(int, int)
{
}

// Fills nothing itself: the run's current break and page pick a shape already stored by
// preprocessReports(), and that very object is returned.
Ref<QLShape> QLTableGroup::filledCopy()
{
    QuilloraRun* run = quillora();
    if (!run)
        return nullptr;
    const NSArray* pages = pagesOfPageBreak(_pageBreaks.get(), run->pageBreak());
    int page = run->pageBreakPage();
    if (!pages || page < 0 || static_cast<NSUInteger>(page) >= pages->count())
        return nullptr;
    return static_ref_cast<QLShape>(pages->objectAtIndex(static_cast<NSUInteger>(page)));
}
