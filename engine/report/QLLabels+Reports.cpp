// QLLabels(Reports): a label sheet fills one copy of its template label per object, across each
// row and then down, and hands out one filled sheet per sub-page of its page break.
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/model/QLLabels.h"

#include "engine/foundation/NSArray+QuilloraArraySort.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QuilloraRun.h"

#include <exception>

namespace {

// Registers the sheet as the run's data-bearing object while its labels fill, and takes the
// filling state back when filling raises, so no sheet outlives the failed run in the template.
class FillingScope {
public:
    FillingScope(QLLabels& sheet, QuilloraRun& run) : _sheet(sheet), _run(run)
    {
        _run.addDataBearingObject(Ref<NSObject>(&sheet));
    }
    ~FillingScope()
    {
        _run.removeDataBearingObject(&_sheet);
        if (std::uncaught_exceptions() > _exceptions)
            _sheet.postprocessReports();
    }
    FillingScope(const FillingScope&) = delete;
    FillingScope& operator=(const FillingScope&) = delete;

private:
    QLLabels& _sheet;
    QuilloraRun& _run;
    int _exceptions = std::uncaught_exceptions();
};

// Puts a filled label at its cell, also when the template label is locked against edits.
void placeLabel(QLShape& label, NSRect cell)
{
    bool locked = label.locked();
    if (locked)
        label.setLocked(false);
    label.setBoundsInParentCoords(cell);
    if (locked)
        label.setLocked(true);
}

} // namespace

void QLLabels::preprocessReports()
{
    forgetFillingState();
    QuilloraRun* run = quillora();
    QLShape* label = templateLabel();
    if (!run || !label)
        return;
    const Ref<QLDataSource>& dataSource = _dataBinding.dataSource();
    Ref<NSArray> objects = dataSource ? dataSource->fetchObjectsForObjectWithObject(this, nullptr) : nullptr;
    run->addWrappableShape(Ref<QLShape>(this));
    FillingScope scope(*this, *run);
    _pages = NSMutableArray::array();
    if (objects)
        fillSheetsWithObjects(*ql::arraySortedBySortOrderings(*objects, sortOrderings().get()), *label);
    _object = nullptr;
}

void QLLabels::fillSheetsWithObjects(const NSArray& objects, QLShape& label)
{
    // Both counts are at least 1 (the setters and the archive reader see to it).
    const float columnStep = labelWidth() + _spacingWidth;
    const float rowStep = labelHeight() + _spacingHeight;
    const NSRect sheetBounds = bounds();
    int row = -1;
    int column = -1;
    Ref<QLShape> sheet;
    // A sheet takes its labels in one go: adding them one by one copies its child list each time.
    Ref<NSMutableArray> labels;
    auto finishSheet = [&sheet, &labels] {
        if (sheet)
            sheet->setChildren(labels);
    };
    for (const Ref<NSObject>& object : objects) {
        _object = object;
        column = (column + 1) % _numberOfColumns;
        if (column == 0)
            row = (row + 1) % _numberOfRows;
        if (row == 0 && column == 0) {
            finishSheet();
            sheet = QLShape::shape();
            sheet->setAttributesFromShape(*this);
            _pages->addObject(sheet);
            labels = NSMutableArray::array();
        }
        Ref<QLShape> filled = label.filledCopy();
        if (!filled)
            continue;
        // Texts that size to fit grow the label as they grow a table row.
        label.growFilledCopy(*filled);
        // A label that grew keeps its size: the cell fixes its top-left corner only.
        NSSize size = filled->bounds().size;
        float top = NSMaxY(sheetBounds) - static_cast<float>(row) * rowStep;
        placeLabel(*filled, NSMakeRect(NSMinX(sheetBounds) + static_cast<float>(column) * columnStep, top - size.height,
                                       size.width, size.height));
        labels->addObject(filled);
    }
    finishSheet();
}

void QLLabels::forgetFillingState()
{
    _pages = nullptr;
    _object = nullptr;
}

void QLLabels::postprocessReports()
{
    forgetFillingState();
    if (QuilloraRun* run = quillora())
        run->removeWrappableShape(this);
}

int QLLabels::totalNumberOfPages()
{
    return _pages ? static_cast<int>(_pages->count()) : 0;
}

int QLLabels::totalPageBreaks()
{
    return 1;
}

int QLLabels::totalPagesForPageBreak(int pageBreak)
{
    // The sheets belong to the first page break; other shapes' page breaks show none of them.
    return pageBreak == 0 ? totalNumberOfPages() : 0;
}

Ref<QLShape> QLLabels::filledCopy()
{
    QuilloraRun* run = quillora();
    if (!run || !_pages || run->pageBreak() != 0)
        return nullptr;
    int page = run->pageBreakPage();
    if (page < 0 || page >= static_cast<int>(_pages->count()))
        return nullptr;
    return static_ref_cast<QLShape>(_pages->objectAtIndex(static_cast<NSUInteger>(page)));
}

Ref<NSObject> QLLabels::valueForKeyChain(const NSString& chain) const
{
    return _object ? ql::valueForKeyChain(*_object, chain) : nullptr;
}
