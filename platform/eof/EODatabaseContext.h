// EODatabaseContext: the store that reads one model's rows from its SQLite database and turns
// them into records of an editing context.
#pragma once

#include "platform/eof/EOModel.h"
#include "platform/eof/EOObjectStore.h"

#include <memory>

namespace ql {
class SQLiteConnection;
}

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

protected:
    explicit EODatabaseContext(Ref<EOModel> model);
    EODatabaseContext(const EODatabaseContext&) = default;

private:
    // Opened on first use, read-only.
    ql::SQLiteConnection& connection();
    bool shouldContinueFetching(EOEditingContext& editingContext, unsigned count, unsigned limit);

    Ref<EOModel> _model;
    std::unique_ptr<ql::SQLiteConnection> _connection;
};
