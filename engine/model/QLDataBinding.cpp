/*
 * Keeps the fetch settings of a data-bound shape. Qualifier changes are reported for undo, with
 * the owner as target, before the field is overwritten; the data source and the sort orderings are
 * replaced without such a report. Orderings read from an archive end up in the same setter as
 * those set in code, so both are filtered and counted alike.
 */
#include "engine/model/QLDataBinding.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLModelPrivate.h"
#include "engine/report/QLDataSource.h"

namespace {

struct BindingSelectors {
    SEL setQualifier {"setQualifier:"};
    SEL setUseQualifierOnlyInLayoutApp {"setUseQualifierOnlyInLayoutApp:"};
};

const BindingSelectors& bindingSelectors()
{
    // Built on first use, so the selectors don't depend on the order in which static objects of
    // different files are initialized.
    static const BindingSelectors instance;
    return instance;
}

} // namespace

QLDataBinding::QLDataBinding(bool useQualifierOnlyInLayoutApp)
    : _useQualifierOnlyInLayoutApp(useQualifierOnlyInLayoutApp)
    , _sortOrderings(NSMutableArray::array())
{
}

QLDataBinding::QLDataBinding(const QLDataBinding& other)
    : _qualifier(other._qualifier)
    , _useQualifierOnlyInLayoutApp(other._useQualifierOnlyInLayoutApp)
    , _dataSource(other._dataSource)
    , _sortOrderings(NSMutableArray::arrayWithArray(*other._sortOrderings))
{
}

QLDataBinding::~QLDataBinding() = default;

Ref<NSString> QLDataBinding::qualifier() const
{
    return _useQualifierOnlyInLayoutApp ? nullptr : _qualifier;
}

void QLDataBinding::setQualifier(NSObject& owner, Ref<NSString> qualifier)
{
    // The old text has to be reported before the assignment: replaying the message puts it back.
    ql::recordUndo(owner, bindingSelectors().setQualifier, {Value::ofObject(_qualifier)});
    _qualifier = std::move(qualifier);
}

void QLDataBinding::setUseQualifierOnlyInLayoutApp(NSObject& owner, bool flag)
{
    ql::recordUndo(owner, bindingSelectors().setUseQualifierOnlyInLayoutApp, {Value::ofBool(_useQualifierOnlyInLayoutApp)});
    _useQualifierOnlyInLayoutApp = flag;
}

void QLDataBinding::setDataSource(Ref<QLDataSource> dataSource)
{
    _dataSource = std::move(dataSource);
}

void QLDataBinding::setSortOrderings(Ref<NSArray> orderings)
{
    // Elements that aren't QLSortOrdering are dropped silently, nulls included: five elements, two
    // of them strings, leave three. A null array leaves an empty list, so _sortOrderings stays
    // non-null for the count and copy elsewhere.
    Ref<NSMutableArray> kept = NSMutableArray::array();
    if (orderings) {
        for (const Ref<NSObject>& element : *orderings) {
            if (dynamic_cast<QLSortOrdering*>(element.get()))
                kept->addObject(element);
        }
    }
    // Checked before the assignment, so a raise leaves the old orderings in place.
    QLSortOrdering::checkOrderingCount(kept->count(), nullptr);
    _sortOrderings = kept;
}

void QLDataBinding::writeSortOrderings(QLArchiver& archiver, std::string_view key) const
{
    if (_sortOrderings->count() > 0)
        archiver.writeObjectWithName(_sortOrderings.get(), key);
}

void QLDataBinding::readSortOrderings(QLArchiver& archiver, std::string_view key)
{
    // A missing key leaves the present orderings alone, while a key that reads as null empties
    // them through the setter.
    if (!archiver.hasValueNamed(key))
        return;
    Ref<NSArray> read = archiver.readObjectWithName<NSArray>(key);
    // Counted here as well so that the error can name the archive. This count is taken before
    // filtering, so dropped elements count towards the limit too.
    if (read)
        QLSortOrdering::checkOrderingCount(read->count(), ql::archiveNameForMessages(archiver).get());
    setSortOrderings(read);
}
