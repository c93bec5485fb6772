// The archived fields that shapes printing objects from a data source share (graphs, label
// sheets): which objects, and in which order. Each is listed once here for both directions of
// the owner's archiveFields.
#pragma once

#include "engine/archive/QLArchiveFields.h"
#include "engine/archive/QLArchiver.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLModelPrivate.h"
#include "platform/foundation/NSArray.h"

class QLDataSource;

// "Qualifier" (when set), "UseQualifierOnlyInLayoutApp" and "DataSource", read through the
// owner's setters so that reading records undo like editing does.
template <class Fields, class Owner>
void archiveDataSourceFields(Fields& fields, Owner& owner, Ref<NSString>& qualifier, bool& qualifierOnlyInLayoutApp,
                             Ref<QLDataSource>& dataSource)
{
    fields.string("Qualifier", qualifier, [&owner](Ref<NSString> value) {
        if (value)
            owner.setQualifier(std::move(value));
    });
    fields.flag("UseQualifierOnlyInLayoutApp", qualifierOnlyInLayoutApp);
    fields.object("DataSource", dataSource, Ref<QLDataSource>(),
                  [&owner](Ref<QLDataSource> value) { owner.setDataSource(std::move(value)); });
}

// "SortOrderings": written when there are any, read only when present.
template <class Fields, class Owner>
void archiveSortOrderingsField(Fields& fields, Owner& owner, const Ref<NSMutableArray>& orderings)
{
    fields.custom(
        "SortOrderings",
        [&orderings](QLArchiver& archiver, std::string_view key) {
            if (orderings->count() > 0)
                archiver.writeObjectWithName(orderings.get(), key);
        },
        [&owner](QLArchiver& archiver, std::string_view key) {
            if (!archiver.hasValueNamed(key))
                return;
            Ref<NSArray> read = archiver.readObjectWithName<NSArray>(key);
            if (read)
                QLSortOrdering::checkOrderingCount(read->count(), ql::archiveNameForMessages(archiver).get());
            owner.setSortOrderings(read);
        });
}
