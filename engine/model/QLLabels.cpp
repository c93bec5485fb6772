/*
 * Keeps a label sheet as large as its grid. The row, column and spacing setters record the old
 * value, store the new one and call fixSize, which works out the sheet from the template label's
 * size and puts that label in the first cell. The label's size is held by the label itself, so
 * labelWidth and labelHeight read it from there. Qualifier, data source and sort orderings pass to
 * a QLDataBinding member. Reading from an archive fills the counts directly and then checks them.
 */
#include "engine/model/QLLabels.h"

#include "engine/archive/QLArchiveFields.h"
#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLLabel.h"
#include "engine/model/QLModelPrivate.h"
#include "engine/report/QLDataSource.h"
#include "platform/foundation/NSLog.h"

#include <algorithm>

namespace {

struct LabelsSelectors {
    SEL setWraps {"setWraps:"};
    SEL setNumberOfRows {"setNumberOfRows:"};
    SEL setNumberOfColumns {"setNumberOfColumns:"};
    SEL setSpacingWidth {"setSpacingWidth:"};
    SEL setSpacingHeight {"setSpacingHeight:"};
};

const LabelsSelectors& labelsSelectors()
{
    // setUpClass and the setters take their selectors from here, so a recorded change names a
    // registered method.
    static const LabelsSelectors instance;
    return instance;
}

constexpr float initialLabelWidth = 150;
constexpr float initialLabelHeight = 90;

// The span of count cells of the given size with gaps between them.
float gridSpan(int count, float cell, float gap)
{
    // There is one gap fewer than cells: three columns of 150 with gaps of 20 span 2 * 20 + 3 *
    // 150 = 490, and a single column has no gap at all.
    return gap * static_cast<float>(count - 1) + cell * static_cast<float>(count);
}

} // namespace

QLLabels::QLLabels()
{
    QLUndoRegistrationDisabled quiet;
    Ref<QLLabel> label = make<QLLabel>();
    label->setDrawsStroke(false);
    label->setDrawsFill(false);
    label->setWidth(initialLabelWidth);
    label->setHeight(initialLabelHeight);
    // Comes before fixSize, which finds the label among the children; without it the cells would
    // count as 0 by 0.
    addChild(label);
    label->setEverythingStretches();
    fixSize();
}

QLLabels::QLLabels(const QLLabels& other)
    : QLShape(other)
    , _dataBinding(other._dataBinding)
    , _wraps(other._wraps)
    , _numberOfRows(other._numberOfRows)
    , _numberOfColumns(other._numberOfColumns)
    , _spacingWidth(other._spacingWidth)
    , _spacingHeight(other._spacingHeight)
{
}

QLLabels::~QLLabels() = default;

void QLLabels::setUpClass(Class& record)
{
    QLDataBinding::addMethodsTo<QLLabels>(record);
    const LabelsSelectors& names = labelsSelectors();
    auto add = [&record](const SEL& selector, auto method) { record.addMethod(selector.name().c_str(), method); };
    add(names.setWraps, &QLLabels::setWraps);
    add(names.setNumberOfRows, &QLLabels::setNumberOfRows);
    add(names.setNumberOfColumns, &QLLabels::setNumberOfColumns);
    add(names.setSpacingWidth, &QLLabels::setSpacingWidth);
    add(names.setSpacingHeight, &QLLabels::setSpacingHeight);
    record.addMethod("superSelectable", &QLLabels::superSelectable);
    record.addMethod("childrenSuperSelectImmediately", &QLLabels::childrenSuperSelectImmediately);
    ql::registerMemberKeyChainLookup<QLLabels>(record);
}

Ref<NSString> QLLabels::qualifier() const
{
    return _dataBinding.qualifier();
}

void QLLabels::setQualifier(Ref<NSString> qualifier)
{
    _dataBinding.setQualifier(*this, std::move(qualifier));
}

void QLLabels::setUseQualifierOnlyInLayoutApp(bool flag)
{
    _dataBinding.setUseQualifierOnlyInLayoutApp(*this, flag);
}

void QLLabels::setWraps(bool flag)
{
    ql::recordUndo(*this, labelsSelectors().setWraps, {Value::ofBool(_wraps)});
    _wraps = flag;
}

Ref<NSObject> QLLabels::dataSource() const
{
    return _dataBinding.dataSource();
}

void QLLabels::setDataSource(Ref<QLDataSource> dataSource)
{
    _dataBinding.setDataSource(std::move(dataSource));
}

void QLLabels::setSortOrderings(Ref<NSArray> orderings)
{
    _dataBinding.setSortOrderings(std::move(orderings));
}

void QLLabels::setNumberOfRows(int rows)
{
    ql::recordUndo(*this, labelsSelectors().setNumberOfRows, {Value::ofInt(_numberOfRows)});
    // 0 or a negative count becomes 1. Undo comes back through this setter, so the sheet's size
    // follows the restored count.
    _numberOfRows = std::max(rows, 1);
    fixSize();
}

void QLLabels::setNumberOfColumns(int columns)
{
    ql::recordUndo(*this, labelsSelectors().setNumberOfColumns, {Value::ofInt(_numberOfColumns)});
    _numberOfColumns = std::max(columns, 1);
    fixSize();
}

void QLLabels::setSpacingWidth(float width)
{
    ql::recordUndo(*this, labelsSelectors().setSpacingWidth, {Value::ofFloat(_spacingWidth)});
    // Taken as given, without a lower limit: a gap of -10 between three columns of 150 makes the
    // sheet 430 wide.
    _spacingWidth = width;
    fixSize();
}

void QLLabels::setSpacingHeight(float height)
{
    ql::recordUndo(*this, labelsSelectors().setSpacingHeight, {Value::ofFloat(_spacingHeight)});
    _spacingHeight = height;
    fixSize();
}

QLShape* QLLabels::templateLabel() const
{
    // childAtIndex gives a reference, so the empty sheet is handled first; the callers here test
    // for nil.
    return childCount() > 0 ? &childAtIndex(childCount() - 1) : nullptr;
}

float QLLabels::labelWidth() const
{
    QLShape* label = templateLabel();
    return label ? label->width() : 0;
}

float QLLabels::labelHeight() const
{
    QLShape* label = templateLabel();
    return label ? label->height() : 0;
}

void QLLabels::setLabelWidth(float width)
{
    if (QLShape* label = templateLabel())
        label->setWidth(width);
    // Runs after the label has its new width, since the sheet is computed from it.
    fixSize();
}

void QLLabels::setLabelHeight(float height)
{
    if (QLShape* label = templateLabel())
        label->setHeight(height);
    fixSize();
}

void QLLabels::fixSize()
{
    setWidth(gridSpan(_numberOfColumns, labelWidth(), _spacingWidth));
    setHeight(gridSpan(_numberOfRows, labelHeight(), _spacingHeight));
    if (QLShape* label = templateLabel()) {
        // Read after both sizes are set, because the cell is placed from the new edges. The label
        // goes by its centre, half its size in from the left and top: with bounds centred on the
        // origin, the default 490 x 530 sheet puts it at (-245 + 75, 265 - 45) = (-170, 220).
        NSRect sheet = bounds();
        label->translateToPoint(NSMakePoint(NSMinX(sheet) + labelWidth() / 2, NSMaxY(sheet) - labelHeight() / 2));
    }
    setNeedsDisplay(true);
}

// ---------------------------------------------------------------------------------------------
// Archiving

template <class Fields>
void QLLabels::archiveFields(Fields& fields)
{
    _dataBinding.archiveQualifierFields(fields, *this);
    _dataBinding.archiveDataSourceField(fields);
    // When read, these go straight into the members, past the clamping and resizing of the
    // setters.
    fields.value("NumRows", _numberOfRows);
    fields.value("NumCols", _numberOfColumns);
    fields.value("SpacingWidth", _spacingWidth);
    fields.value("SpacingHeight", _spacingHeight);
    _dataBinding.archiveSortOrderingsField(fields);
}

void QLLabels::writeToArchiver(QLArchiver& archiver)
{
    QLShape::writeToArchiver(archiver);
    QLArchiveWriter writer(archiver);
    archiveFields(writer);
}

void QLLabels::initWithArchiver(QLArchiver& archiver)
{
    QLShape::initWithArchiver(archiver);
    QLArchiveReader reader(archiver);
    archiveFields(reader);
    checkGridCountsReadFrom(archiver);
}

void QLLabels::checkGridCountsReadFrom(const QLArchiver& archiver)
{
    // A template stays usable with a one-row or one-column grid, which the designer can correct;
    // refusing it would lose the rest of the file.
    for (auto [count, what] : {std::pair {&_numberOfRows, "rows"}, std::pair {&_numberOfColumns, "columns"}}) {
        // count points at the member, so the assignment below corrects the sheet itself; the log
        // line comes first to show the number as read.
        if (*count >= 1)
            continue;
        NSLog("Label sheet \"%@\" read from %@ has %d %s; using 1", name(), ql::archiveNameForMessages(archiver), *count,
              what);
        *count = 1;
    }
}
