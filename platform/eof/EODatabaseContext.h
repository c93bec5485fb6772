// EODatabaseContext: the store that reads one model's rows from its SQLite database and turns
// them into records of an editing context.
#pragma once

#include "platform/eof/EOModel.h"
#include "platform/eof/EOObjectStore.h"

#include <functional>
#include <memory>
#include <vector>

namespace ql {
class SQLiteConnection;
}
class EOQualifier;

// Raised for a database that is missing, locked, not a database, or that lacks what the model
// names; the reason names the file.
inline constexpr const char* EOGeneralAdaptorException = "EOGeneralAdaptorException";

class EODatabaseContext : public EOObjectStore {
    QL_OBJECT(EODatabaseContext, EOObjectStore)
public:
    ~EODatabaseContext() override;

    const Ref<EOModel>& model() const { return _model; }

    // The rows of the fetch specification's entity that satisfy its qualifier, in primary-key order.
    // With a fetch limit the fetch stops when it has that many records and rows are left; with
    // the prompt hint it first asks the editing context's message handler whether to go on, at
    // every multiple of the limit. Sort orderings are not supported (they raise).
    Ref<NSArray> objectsWithFetchSpecificationEditingContext(const EOFetchSpecification& fetchSpecification,
                                                             EOEditingContext& editingContext) override;

    // The records of the entity whose attributes (by index) hold one of the lists of values, in
    // primary-key order: the destinations of a batch of relationship faults.
    Ref<NSArray> objectsWithAttributeValues(EOEntity& entity, const std::vector<std::size_t>& attributeIndexes,
                                            const std::vector<std::vector<Ref<NSObject>>>& valueLists,
                                            EOEditingContext& editingContext);

protected:
    explicit EODatabaseContext(Ref<EOModel> model);
    EODatabaseContext(const EODatabaseContext&) = delete;

private:
    // Opened on first use, read-only.
    ql::SQLiteConnection& connection();
    bool shouldContinueFetching(EOEditingContext& editingContext, unsigned count, unsigned limit);
    // Reads the statement's rows into records of the entity, each once, in order; the test
    // decides before each row whether to go on (false stops) with the count of records so far.
    Ref<NSMutableArray> recordsFromStatement(ql::SQLiteConnection::Statement& statement, EOEntity& entity,
                                             EOEditingContext& editingContext, const EOQualifier* inMemoryQualifier,
                                             const std::function<bool(unsigned count)>& goOn);

    Ref<EOModel> _model;
    std::unique_ptr<ql::SQLiteConnection> _connection;
};
