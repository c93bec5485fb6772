/*
 * Runs selects against a model's SQLite database and turns the rows into records of an editing
 * context. Both fetch methods build an EOSQLExpression, prepare it on a connection opened at first
 * use, and hand the statement to one shared row loop. That loop asks a callback before taking each
 * row, which is how a fetch limit stops it, and can test a qualifier in memory when SQLite could
 * not take the condition.
 */
#include "platform/eof/EODatabaseContext.h"

#include "platform/eof/EOEditingContext.h"
#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOGenericRecord.h"
#include "platform/eof/EOQualifier.h"
#include "platform/eof/EOSQLExpression.h"
#include "platform/eof/SQLiteConnection.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace {

// Statements this much below SQLite's limits leave room for what the condition is wrapped in.
constexpr int depthReserve = 50;

// The real path of a relative database file, which must stay inside the model folder (a symbolic
// link may not lead a model to read another file).
std::string databaseFileInsideModel(const EOModel& model, const NSString& path)
{
    namespace fs = std::filesystem;
    // Both paths are resolved through symbolic links before they are compared; comparing the
    // written paths would miss a link that points elsewhere. The error code form avoids a
    // filesystem exception, so the failure can be raised as an adaptor exception.
    std::error_code error;
    fs::path folder = fs::weakly_canonical(fs::path(model.path()->UTF8String()), error);
    fs::path file = error ? fs::path() : fs::weakly_canonical(fs::path(path.UTF8String()), error);
    if (error)
        NSException::raiseFormat(EOGeneralAdaptorException, "%@: the database file cannot be found: %s", &path, error.message());
    // Compares whole path components, so with the folder /m/A the file /m/A/db passes but /m/AB/db
    // does not, as a plain text prefix test would allow. The folder must be used up and the file
    // must have something left, which also refuses the folder itself.
    auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    if (folderEnd != folder.end() || fileAt == file.end())
        NSException::raiseFormat(EOGeneralAdaptorException, "%@: the database file leads outside the model folder %@ (to %s)",
                                 &path, model.path(), file.string());
    return file.string();
}

} // namespace

EODatabaseContext::EODatabaseContext(Ref<EOModel> model)
    : _model(std::move(model))
{
}

EODatabaseContext::~EODatabaseContext() = default;

// Opens the database on the first call and returns the same connection afterwards. A model without
// a database file therefore raises at the first fetch, not when the context is created.
ql::SQLiteConnection& EODatabaseContext::connection()
{
    if (_connection)
        return *_connection;
    Ref<NSString> path = _model->databasePath();
    if (!path)
        NSException::raiseFormat(EOGeneralAdaptorException, "%@: the model names no database file (connectionDictionary.%s)",
                                 _model->path(), EODatabaseFileKey);
    // The entry as written in the connection dictionary decides: an absolute path may lie
    // anywhere, while a relative one must pass the folder check.
    NSString* file = ref_cast<NSString>(_model->connectionDictionary()->objectForKey(EODatabaseFileKey)).get();
    std::string opened = file->isAbsolutePath() ? path->UTF8String() : databaseFileInsideModel(*_model, *path);
    _connection = std::make_unique<ql::SQLiteConnection>(opened);
    // Added before the connection is first handed out, because generated SQL may call these
    // functions.
    EOSQLExpression::addFunctionsToConnection(*_connection);
    return *_connection;
}

bool EODatabaseContext::shouldContinueFetching(EOEditingContext& editingContext, unsigned count, unsigned limit)
{
    // Without a handler that implements the selector the answer is no, so the fetch ends at its
    // limit.
    NSObject* handler = editingContext.messageHandler();
    SEL selector(EOShouldContinueFetchingSelector);
    if (!handler || !handler->respondsToSelector(selector))
        return false;
    return handler
        ->performSelector(selector, {Value::ofObject(Ref<NSObject>(&editingContext)), Value::ofUnsigned(count),
                                     Value::ofUnsigned(limit), Value::ofObject(Ref<NSObject>(this))})
        .boolValue();
}

Ref<NSArray> EODatabaseContext::objectsWithFetchSpecificationEditingContext(const EOFetchSpecification& fetchSpecification,
                                                                           EOEditingContext& editingContext)
{
    Ref<EOEntity> entity = fetchSpecification.entityName() ? _model->entityNamed(*fetchSpecification.entityName()) : nullptr;
    // A missing entity name ends here too, as the lookup is skipped and leaves the entity nil.
    if (!entity)
        NSException::raiseFormat(NSInvalidArgumentException, "EODatabaseContext: the model %@ has no entity named %@",
                                 _model->name(), fetchSpecification.entityName());
    // Raised instead of ignored, so a caller cannot mistake unsorted records for sorted ones. An
    // empty list passes.
    if (fetchSpecification.sortOrderings() && fetchSpecification.sortOrderings()->count() > 0)
        NSException::raise(NSInvalidArgumentException,
                           "EODatabaseContext: sort orderings are not supported; sort the fetched records instead");
    const EOQualifier* qualifier = fetchSpecification.qualifier().get();
    auto expression = make<EOSQLExpression>(entity);
    expression->prepareSelectExpressionWithQualifier(qualifier);
    // Keeps the connection while the handler runs: it may drop the last outside owner.
    Ref<EODatabaseContext> keepAlive(this);
    // Needed before the condition is judged, since the limits are asked of this connection. With a
    // depth limit of 1000, for example, an expression of depth 951 is tested in memory and one of
    // depth 950 still goes to SQLite.
    ql::SQLiteConnection& database = connection();
    // A condition beyond SQLite's limits (thousands of values, very deep nesting) is checked in
    // memory on every row instead, which picks the same rows.
    bool inMemory = static_cast<int>(expression->bindVariableValues()->count()) > database.maximumBoundValues()
        || expression->expressionDepth() > database.maximumExpressionDepth() - depthReserve;
    // Prepares the select again without a condition, so every row of the entity is read and the
    // qualifier is passed to the row loop instead.
    if (inMemory)
        expression->prepareSelectExpressionWithQualifier(nullptr);
    ql::SQLiteConnection::Statement statement = database.prepare(expression->statement()->UTF8String(), *expression->bindVariableValues());
    unsigned limit = fetchSpecification.fetchLimit();
    bool prompts = fetchSpecification.promptsAfterFetchLimit();
    unsigned askedAt = 0;
    // The callback captures locals by reference, which works because the row loop finishes before
    // this method returns.
    return recordsFromStatement(statement, *entity, editingContext, inMemory ? qualifier : nullptr, [&](unsigned count) {
        // With a limit of 100 the question comes at 100, 200 and so on. Zero means no limit, and a
        // count of 0 must be let through because it divides evenly. Rows rejected in memory leave
        // the count at 100, so askedAt prevents the same question being put again for each of
        // them.
        if (limit == 0 || count == 0 || count % limit != 0 || count == askedAt)
            return true;
        askedAt = count;
        // Without prompting, the fetch simply stops at the limit.
        return prompts && shouldContinueFetching(editingContext, count, limit);
    });
}

Ref<NSArray> EODatabaseContext::objectsWithAttributeValues(EOEntity& entity, const std::vector<std::size_t>& attributeIndexes,
                                                           const std::vector<std::vector<Ref<NSObject>>>& valueLists,
                                                           EOEditingContext& editingContext)
{
    auto expression = make<EOSQLExpression>(Ref<EOEntity>(&entity));
    expression->prepareSelectExpressionWithAttributeValues(attributeIndexes, valueLists);
    Ref<EODatabaseContext> keepAlive(this);
    ql::SQLiteConnection::Statement statement =
        connection().prepare(expression->statement()->UTF8String(), *expression->bindVariableValues());
    // No limit and no in-memory test apply here: each row the statement yields goes to the loop.
    return recordsFromStatement(statement, entity, editingContext, nullptr, [](unsigned) { return true; });
}

Ref<NSMutableArray> EODatabaseContext::recordsFromStatement(ql::SQLiteConnection::Statement& statement, EOEntity& entity,
                                                            EOEditingContext& editingContext,
                                                            const EOQualifier* inMemoryQualifier,
                                                            const std::function<bool(unsigned count)>& goOn)
{
    auto objects = NSMutableArray::array();
    // Records already registered may come again (through a to-one join); new ones cannot.
    std::unordered_set<const EOGenericRecord*> seen;
    std::size_t columns = entity.attributes()->count();
    ql::EORecordRow::Builder row;
    while (statement.step()) {
        // Asked after a row has been stepped to, so a result of exactly 100 rows with a limit of
        // 100 ends without a question.
        if (!goOn(static_cast<unsigned>(objects->count())))
            break;
        row.clear();
        // Values are read by position, so the select must list its columns in the order of the
        // entity's attributes.
        for (std::size_t column = 0; column < columns; ++column)
            row.append(statement.storedValue(static_cast<int>(column)));
        bool seenBefore = false;
        Ref<EOGenericRecord> record = editingContext.recordForRow(entity, row.row(), seenBefore);
        // The qualifier works on objects, so the record has to exist first. Rejected rows do not
        // count towards the fetch limit.
        if (inMemoryQualifier && !inMemoryQualifier->evaluateWithObject(record.get()))
            continue;
        if (seenBefore && !seen.insert(record.get()).second)
            continue;
        objects->addObject(record);
    }
    return objects;
}
