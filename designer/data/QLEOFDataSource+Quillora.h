// QLEOFDataSource(Quillora): in the designer a data source bound to a model answers its schema
// from the model (loaded into the data source's model group) merged with the names the user added
// by hand, and fetches preview rows from the model's database, asking the user whether to go on
// each time the fetch limit is reached.
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSString.h"

class EODatabaseDataSource;
class EOEntity;
class EOQualifier;
class QLEOFDataSource;
class QLShape;

namespace ql {

// Installs the schema answers (ql::modelSchema) and registers the fetch prompt
// "editingContext:shouldContinueFetchingWithCurrentObjectCount:originalLimit:objectStore:" on
// QLEOFDataSource.
void registerEOFDataSourceMethods();

// The model's entity of that name, the data source's model loaded into its group first; nil when
// the model cannot be loaded or has no such entity.
Ref<EOEntity> entityNamed(QLEOFDataSource& dataSource, const NSString& name);
// The sorted, distinct entity names of the data source and of its loaded models.
Ref<NSArray> entityNames(const QLEOFDataSource& dataSource);

// The preview fetch's parts: the database data source of the key path's root entity (nil when
// the model lacks the data source's entity), the qualifier parsed from the text (nil for nil and,
// after one log line "Illegal Qualifier Format", for text that does not parse: only parsed
// qualifiers with bound values ever reach the database), and the limit: the user default
// "DefaultFetchLimit", 100 when unset or not above 0.
Ref<EODatabaseDataSource> databaseDataSource(QLEOFDataSource& dataSource);
Ref<EOQualifier> eoQualifierForQualifierString(const NSString* qualifier);
unsigned defaultFetchLimit();
// The rows of the root entity for the shape, filtered by its qualifier, fetched up to the limit
// and on as the user agrees; nil for none.
Ref<NSArray> fetchObjectsForShape(QLEOFDataSource& dataSource, const QLShape& shape);
// The prompt at each multiple of the limit while rows are left: "OK" goes on, "Cancel" stops,
// "Fetch All" goes on without asking again during this fetch.
bool shouldContinueFetching(unsigned count, unsigned limit);

} // namespace ql
