/*
 * Holds the template side of a table: its settings, its grouping keys and the rows derived from
 * them. Each grouping level has three show flags, and groupingKeysChanged turns keys and flags
 * into titled child rows, while resetShowPartsArrays goes the other way and reads the flags from
 * the rows present. Changing the keys or the flags alone leaves the rows untouched until
 * groupingKeysChanged is called. Archives store the rows and keys but not the flags, so both
 * loading steps finish by deriving them. Data source, qualifier and sort orderings are delegated
 * to the data binding.
 */
#include "engine/model/QLTable.h"

#include "engine/archive/QLArchiveFields.h"
#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLGrouper.h"
#include "engine/model/QLModelPrivate.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLGroup.h"
#include "engine/foundation/QLSortOrdering.h"
#include "platform/foundation/NSException.h"

namespace {

constexpr int currentArchiveVersion = 2;

// setUpClass registers the setters under these selectors and the setters record undo with them, so
// an undo entry names a method the class really has.
struct TableSelectors {
    SEL setWraps {"setWraps:"};
    SEL setPostsDidAddTableRowNotification {"setPostsDidAddTableRowNotification:"};
    SEL setPageBreakGroupIndex {"setPageBreakGroupIndex:"};
};

const TableSelectors& tableSelectors()
{
    static const TableSelectors instance;
    return instance;
}

template <class T>
Ref<NSMutableArray> elementsOfClass(const NSArray* array)
{
    // Filters by dynamic type into a new array, keeping the order. A nil array gives an empty one,
    // so callers need no nil check on the result.
    Ref<NSMutableArray> kept = NSMutableArray::array();
    if (!array)
        return kept;
    for (const Ref<NSObject>& element : *array) {
        if (dynamic_cast<T*>(element.get()))
            kept->addObject(element);
    }
    return kept;
}

} // namespace

QLTable::QLTable() : _groupingKeys(NSMutableArray::array())
{
}

// The key array is duplicated so that editing one table's grouping leaves the other alone. A
// pending _dataSourceName is carried over too, so a copy can still resolve it in awakeFromArchive.
QLTable::QLTable(const QLTable& other)
    : QLSplitShape(other)
    , _dataBinding(other._dataBinding)
    , _wraps(other._wraps)
    , _postsDidAddTableRowNotification(other._postsDidAddTableRowNotification)
    , _groupingKeys(NSMutableArray::arrayWithArray(*other._groupingKeys))
    , _pageBreakGroupIndex(other._pageBreakGroupIndex)
    , _showHeader(other._showHeader)
    , _showDetails(other._showDetails)
    , _showSummary(other._showSummary)
    , _tableRowsDefaultToStructured(other._tableRowsDefaultToStructured)
    , _dataSourceName(other._dataSourceName)
    , _readWithoutWrapsOrPageBreak(other._readWithoutWrapsOrPageBreak)
{
}

QLTable::~QLTable() = default;

void QLTable::setUpClass(Class& record)
{
    QLDataBinding::addMethodsTo<QLTable>(record);
    const TableSelectors& names = tableSelectors();
    auto add = [&record](const SEL& selector, auto method) { record.addMethod(selector.name().c_str(), method); };
    add(names.setWraps, &QLTable::setWraps);
    add(names.setPostsDidAddTableRowNotification, &QLTable::setPostsDidAddTableRowNotification);
    add(names.setPageBreakGroupIndex, &QLTable::setPageBreakGroupIndex);
    ql::registerMemberKeyChainLookup<QLTable>(record);
}

Ref<NSString> QLTable::qualifier() const
{
    return _dataBinding.qualifier();
}

void QLTable::setQualifier(Ref<NSString> qualifier)
{
    _dataBinding.setQualifier(*this, std::move(qualifier));
}

void QLTable::setUseQualifierOnlyInLayoutApp(bool flag)
{
    _dataBinding.setUseQualifierOnlyInLayoutApp(*this, flag);
}

void QLTable::setWraps(bool flag)
{
    // The old value must be recorded before the assignment, since undo calls this same setter with
    // it. The other undoable setters here follow the same order.
    ql::recordUndo(*this, tableSelectors().setWraps, {Value::ofBool(_wraps)});
    _wraps = flag;
}

void QLTable::setPostsDidAddTableRowNotification(bool flag)
{
    ql::recordUndo(*this, tableSelectors().setPostsDidAddTableRowNotification,
               {Value::ofBool(_postsDidAddTableRowNotification)});
    _postsDidAddTableRowNotification = flag;
}

void QLTable::setPageBreakGroupIndex(int level)
{
    ql::recordUndo(*this, tableSelectors().setPageBreakGroupIndex, {Value::ofInt(_pageBreakGroupIndex)});
    _pageBreakGroupIndex = level;
}

Ref<NSObject> QLTable::dataSource() const
{
    return _dataBinding.dataSource();
}

void QLTable::setDataSource(Ref<QLDataSource> dataSource)
{
    _dataBinding.setDataSource(std::move(dataSource));
}

void QLTable::setGroupingKeys(Ref<NSArray> keys)
{
    // Non-strings are dropped before counting, so 20 entries of which 16 are strings still pass,
    // while 17 strings raise. The exception comes before the assignment, which leaves the previous
    // keys in place.
    Ref<NSMutableArray> kept = elementsOfClass<NSString>(keys.get());
    if (kept->count() > static_cast<NSUInteger>(maximumGroupingLevels))
        NSException::raiseFormat(NSRangeException, "QLTable: %d grouping keys, more than the %d levels a table holds",
                                 static_cast<int>(kept->count()), maximumGroupingLevels);
    _groupingKeys = kept;
}

void QLTable::setSortOrderings(Ref<NSArray> orderings)
{
    _dataBinding.setSortOrderings(std::move(orderings));
}

// ---------------------------------------------------------------------------------------------
// Rows by grouping level

bool QLTable::flagAtLevel(const LevelFlags& flags, int level)
{
    // Levels outside 0 to 15 are tolerated on purpose: -1 or 16 reads false here and is ignored by
    // setFlagAtLevel, so callers may pass a level without checking it against the array.
    return level >= 0 && level < maximumGroupingLevels && flags[static_cast<std::size_t>(level)];
}

void QLTable::setFlagAtLevel(LevelFlags& flags, bool flag, int level)
{
    if (level >= 0 && level < maximumGroupingLevels)
        flags[static_cast<std::size_t>(level)] = flag;
}

bool QLTable::showHeaderAtIndex(int level) const
{
    return flagAtLevel(_showHeader, level);
}

bool QLTable::showDetailsAtIndex(int level) const
{
    return flagAtLevel(_showDetails, level);
}

bool QLTable::showSummaryAtIndex(int level) const
{
    return flagAtLevel(_showSummary, level);
}

void QLTable::setShowHeaderAtIndex(bool flag, int level)
{
    setFlagAtLevel(_showHeader, flag, level);
}

void QLTable::setShowDetailsAtIndex(bool flag, int level)
{
    setFlagAtLevel(_showDetails, flag, level);
}

void QLTable::setShowSummaryAtIndex(bool flag, int level)
{
    setFlagAtLevel(_showSummary, flag, level);
}

Ref<NSString> QLTable::rowTitle(const NSString& key, RowPart part)
{
    // The leading space is part of the title. Key "City" gives "City Header", and rows are found
    // only by this exact text, so changing a suffix would orphan the rows of existing archives.
    const char* suffix = part == RowPart::Header ? " Header" : part == RowPart::Details ? " Details" : " Summary";
    return key.stringByAppendingString(*NSString::stringWithUTF8String(suffix));
}

Ref<QLTableRow> QLTable::rowForKey(const NSString* key, RowPart part) const
{
    if (!key)
        return nullptr;
    // The checked cast turns a child of another class under this title into nil, so callers can
    // rely on getting a real table row.
    return ref_cast<QLTableRow>(childWithTitle(rowTitle(*key, part).get()));
}

Ref<QLTableRow> QLTable::headerRowForKey(const NSString* key) const
{
    return rowForKey(key, RowPart::Header);
}

Ref<QLTableRow> QLTable::detailsRowForKey(const NSString* key) const
{
    return rowForKey(key, RowPart::Details);
}

Ref<QLTableRow> QLTable::summaryRowForKey(const NSString* key) const
{
    return rowForKey(key, RowPart::Summary);
}

void QLTable::takeRowForKey(const NSString& key, RowPart part, NSMutableArray& rows, NSMutableArray& titles)
{
    Ref<NSString> title = rowTitle(key, part);
    // An existing child is reused with its content; a new row is made only when the title is
    // unknown. The lookup is by title alone, so a child that is not a table row is also carried
    // over.
    Ref<QLShape> row = childWithTitle(title.get());
    if (!row) {
        Ref<QLTableRow> made = make<QLTableRow>();
        made->setStructured(_tableRowsDefaultToStructured);
        row = made;
    }
    // Both arrays grow together, because groupingKeysChanged pairs row and title by index.
    rows.addObject(row);
    titles.addObject(title);
}

void QLTable::groupingKeysChanged()
{
    Ref<NSMutableArray> rows = NSMutableArray::array();
    Ref<NSMutableArray> titles = NSMutableArray::array();
    int levels = static_cast<int>(_groupingKeys->count());
    // Headers and details run from the outermost level inwards, and the second loop adds summaries
    // from the innermost level outwards, so the parts nest. With keys Region and City and all
    // flags set, the order is Region Header, Region Details, City Header, City Details, City
    // Summary, Region Summary.
    for (int level = 0; level < levels; ++level) {
        const auto& key = static_cast<const NSString&>(*_groupingKeys->objectAtIndex(static_cast<NSUInteger>(level)));
        if (showHeaderAtIndex(level))
            takeRowForKey(key, RowPart::Header, *rows, *titles);
        if (showDetailsAtIndex(level))
            takeRowForKey(key, RowPart::Details, *rows, *titles);
    }
    for (int level = levels; level-- > 0;) {
        const auto& key = static_cast<const NSString&>(*_groupingKeys->objectAtIndex(static_cast<NSUInteger>(level)));
        if (showSummaryAtIndex(level))
            takeRowForKey(key, RowPart::Summary, *rows, *titles);
    }
    // Rows are collected before this call because reuse looks them up among the current children.
    // The rows array holds references, so the reused ones outlive their removal. A row whose key
    // or flag is gone was not collected and is not added back.
    removeChildren();
    for (NSUInteger index = 0; index < rows->count(); ++index)
        addChildWithTitle(static_ref_cast<QLShape>(rows->objectAtIndex(index)),
                          static_ref_cast<NSString>(titles->objectAtIndex(index)));
    setNeedsDisplay(true);
}

void QLTable::resetShowPartsArrays()
{
    int levels = static_cast<int>(_groupingKeys->count());
    // Only levels that have a grouping key are updated; flags at deeper levels keep their earlier
    // values.
    for (int level = 0; level < levels; ++level) {
        auto* key = static_cast<const NSString*>(_groupingKeys->objectAtIndex(static_cast<NSUInteger>(level)).get());
        setShowHeaderAtIndex(headerRowForKey(key) != nullptr, level);
        setShowDetailsAtIndex(detailsRowForKey(key) != nullptr, level);
        setShowSummaryAtIndex(summaryRowForKey(key) != nullptr, level);
    }
}

// ---------------------------------------------------------------------------------------------
// Archiving

void QLTable::writeToArchiver(QLArchiver& archiver)
{
    QLSplitShape::writeToArchiver(archiver);
    archiver.setVersion(currentArchiveVersion);
    QLArchiveWriter writer(archiver);
    _dataBinding.archiveQualifierFields(writer, *this);
    archiver.writeBOOLWithName(_wraps, "Wraps");
    archiver.writeBOOLWithName(_tableRowsDefaultToStructured, "TableRowsDefaultToStructured");
    _dataBinding.archiveDataSourceField(writer);
    // This flag and the grouping keys are written only when they differ from the defaults of false
    // and empty. The reader therefore tests for the first and accepts nil for the second.
    if (_postsDidAddTableRowNotification)
        archiver.writeBOOLWithName(true, "PostNotification");
    if (_groupingKeys->count() > 0)
        archiver.writeObjectWithName(_groupingKeys.get(), "GroupingKeys");
    _dataBinding.archiveSortOrderingsField(writer);
    archiver.writeIntWithName(_pageBreakGroupIndex, "PageBreak");
}

void QLTable::initWithArchiver(QLArchiver& archiver)
{
    QLSplitShape::initWithArchiver(archiver);
    QLArchiveReader reader(archiver);
    _dataBinding.archiveQualifierFields(reader, *this);
    // Presence has to be noted separately, since the values read below cannot tell a missing entry
    // from a stored one.
    _readWithoutWrapsOrPageBreak = !archiver.hasValueNamed("Wraps") || !archiver.hasValueNamed("PageBreak");
    _wraps = archiver.readBOOLWithName("Wraps");
    _tableRowsDefaultToStructured = archiver.readBOOLWithName("TableRowsDefaultToStructured");
    _dataBinding.archiveDataSourceField(reader);
    if (archiver.hasValueNamed("PostNotification"))
        _postsDidAddTableRowNotification = archiver.readBOOLWithName("PostNotification");
    Ref<NSArray> keys = archiver.readObjectWithName<NSArray>("GroupingKeys");
    Ref<NSArray> orderings = archiver.readObjectWithName<NSArray>("SortOrderings");
    // A stored grouper takes precedence: its keys and orderings replace both separate entries,
    // even where it supplies nil.
    if (auto grouper = archiver.readObjectWithName<QLGrouper>("Grouper")) {
        keys = grouper->groupingKeys();
        orderings = grouper->sortOrderings();
    }
    // The counts are checked before the setters run so that a failure can name the archive, which
    // setGroupingKeys cannot do.
    if (keys)
        QLGroup::checkGroupingLevelCount(keys->count(), ql::archiveNameForMessages(archiver).get());
    if (orderings)
        QLSortOrdering::checkOrderingCount(orderings->count(), ql::archiveNameForMessages(archiver).get());
    if (keys)
        setGroupingKeys(keys);
    if (orderings)
        setSortOrderings(orderings);
    _pageBreakGroupIndex = archiver.readIntWithName("PageBreak");
    // Archives below version 2 may name their data source by entity. The name is kept for
    // awakeFromArchive, while a source already restored at this point contributes its entity as
    // the last grouping key immediately.
    if (archiver.version() < currentArchiveVersion) {
        _dataSourceName = archiver.readNSStringWithName("DataSourceName");
        if (_dataBinding.dataSource()) {
            appendDataSourceEntityToGroupingKeys(&archiver);
            setName(_dataBinding.dataSource()->entityName());
        }
    }
    // Has to come last: it needs the final grouping keys as well as the titled rows restored by
    // the split shape.
    resetShowPartsArrays();
}

void QLTable::awakeFromArchive()
{
    QLSplitShape::awakeFromArchive();
    if (!_dataSourceName)
        return;
    Ref<NSString> entityName = std::move(_dataSourceName);
    setDataSource(QLDataSource::dataSourceWithEntityNamed(*entityName));
    if (!_dataBinding.dataSource())
        return;
    appendDataSourceEntityToGroupingKeys(QLArchiver::currentReader());
    // A name that is already set wins here, unlike in initWithArchiver, where the entity name
    // replaces it.
    if (!name())
        setName(_dataBinding.dataSource()->entityName());
    // The key just appended adds a level whose flags have not been derived yet.
    resetShowPartsArrays();
}

void QLTable::appendDataSourceEntityToGroupingKeys(const QLArchiver* archiver)
{
    Ref<NSString> entityName = _dataBinding.dataSource() ? _dataBinding.dataSource()->entityName() : nullptr;
    if (!entityName)
        return;
    // The key goes straight into the array, bypassing the limit in setGroupingKeys, so the count
    // including the new key is checked first: 16 existing keys are tested as 17.
    QLGroup::checkGroupingLevelCount(_groupingKeys->count() + 1,
                                     archiver ? ql::archiveNameForMessages(*archiver).get() : nullptr);
    _groupingKeys->addObject(entityName);
}
