// QLEOFDataSource(Quillora): in the designer a data source bound to a model answers its schema
// from the model (loaded into the data source's model group) merged with the names the user added
// by hand, and fetches preview rows from the model's database, asking the user whether to go on
// each time the fetch limit is reached.
#pragma once

#include "engine/report/QLEOFDataSource.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSString.h"

class EOEntity;
class QLShape;

namespace ql {

// Installs the schema answers (ql::modelSchema) and the fetch prompt of the engine's fetches.
void registerEOFDataSourceMethods();

// The model's entity of that name, the data source's model loaded into its group first; nil when
// the model cannot be loaded or has no such entity.
Ref<EOEntity> entityNamed(QLEOFDataSource& dataSource, const NSString& name);
// The sorted, distinct entity names of the data source and of its loaded models.
Ref<NSArray> entityNames(const QLEOFDataSource& dataSource);

// The rows of the shape's data source from its model's database (the engine's fetch), the model
// loaded first so that a moved one is asked for; the limit is the user default
// "DefaultFetchLimit" (100 when unset or not above 0). nil for none.
Ref<NSArray> previewObjectsForShape(QLEOFDataSource& dataSource, const QLShape& shape);
// The limit of the engine's fetches from the user default "DefaultFetchLimit".
void setFetchLimitFromDefaults();
// The fetch prompt, at each multiple of the limit while rows are left: the alert "Alert" with
// "OK" (go on), "Cancel" (stop) and "Fetch All" (go on without asking again in this fetch).
QLFetchPromptAnswer fetchPrompt(unsigned rowsFetched, unsigned limit);

} // namespace ql
