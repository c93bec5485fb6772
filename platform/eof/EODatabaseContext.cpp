#include "platform/eof/EODatabaseContext.h"

#include "platform/eof/EOEditingContext.h"
#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOGenericRecord.h"
#include "platform/eof/EOSQLExpression.h"
#include "platform/eof/SQLiteConnection.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <unordered_set>

namespace {

using ColumnType = ql::SQLiteConnection::ColumnType;

Ref<NSObject> numberFromText(std::string_view text)
{
    if (std::optional<long long> integer = ql::parseInteger(text))
        return NSNumber::numberWithLongLong(*integer);
    if (std::optional<double> real = ql::parseDouble(text))
        return NSNumber::numberWithDouble(*real);
    return nullptr;
}

Ref<NSObject> storedValue(const ql::SQLiteConnection::Statement& statement, int column)
{
    switch (statement.columnType(column)) {
    case ColumnType::Integer: return NSNumber::numberWithLongLong(statement.integerValue(column));
    case ColumnType::Real: return NSNumber::numberWithDouble(statement.realValue(column));
    case ColumnType::Text: return NSString::stringWithUTF8String(statement.textValue(column));
    case ColumnType::Blob: return NSData::dataWithBytes(statement.blobValue(column));
    case ColumnType::Null: return nullptr;
    }
    return nullptr;
}

// A column's value in the class the attribute asks for; nil for NULL and for text that does not
// read as that class.
Ref<NSObject> columnValue(const ql::SQLiteConnection::Statement& statement, int column, const EOAttribute& attribute)
{
    ColumnType type = statement.columnType(column);
    const Ref<NSString>& valueClass = attribute.valueClassName();
    if (type == ColumnType::Null || !valueClass)
        return storedValue(statement, column);
    bool isNumber = type == ColumnType::Integer || type == ColumnType::Real;
    if (valueClass->isEqualToString("NSString"))
        return NSString::stringWithUTF8String(statement.textValue(column));
    if (valueClass->isEqualToString("NSData"))
        return NSData::dataWithBytes(statement.blobValue(column));
    if (valueClass->isEqualToString("NSNumber"))
        return isNumber ? storedValue(statement, column)
                        : (type == ColumnType::Text ? numberFromText(statement.textValue(column)) : nullptr);
    if (valueClass->isEqualToString("NSDate")) {
        if (isNumber)
            return NSDate::dateWithTimeIntervalSince1970(statement.realValue(column));
        return type == ColumnType::Text ? NSDate::dateWithISO8601String(statement.textValue(column)) : nullptr;
    }
    return storedValue(statement, column);
}

} // namespace

EODatabaseContext::EODatabaseContext(Ref<EOModel> model)
    : _model(std::move(model))
{
}

EODatabaseContext::~EODatabaseContext() = default;

ql::SQLiteConnection& EODatabaseContext::connection()
{
    if (_connection)
        return *_connection;
    Ref<NSString> path = _model->databasePath();
    if (!path)
        NSException::raiseFormat(EOGeneralAdaptorException, "%@: the model names no database file (connectionDictionary.%s)",
                                 _model->path(), EODatabaseFileKey);
    _connection = std::make_unique<ql::SQLiteConnection>(path->UTF8String());
    return *_connection;
}

bool EODatabaseContext::shouldContinueFetching(EOEditingContext& editingContext, unsigned count, unsigned limit)
{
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
    if (!entity)
        NSException::raiseFormat(NSInvalidArgumentException, "EODatabaseContext: the model %@ has no entity named %@",
                                 _model->name(), fetchSpecification.entityName());
    if (fetchSpecification.sortOrderings() && fetchSpecification.sortOrderings()->count() > 0)
        NSException::raise(NSInvalidArgumentException,
                           "EODatabaseContext: sort orderings are not supported; sort the fetched records instead");
    auto expression = make<EOSQLExpression>(entity);
    expression->prepareSelectExpressionWithQualifier(fetchSpecification.qualifier().get());
    // Keeps the connection while the handler runs: it may drop the last outside owner.
    Ref<EODatabaseContext> keepAlive(this);
    ql::SQLiteConnection::Statement statement =
        connection().prepare(expression->statement()->UTF8String(), *expression->bindVariableValues());
    unsigned limit = fetchSpecification.fetchLimit();
    bool prompts = fetchSpecification.promptsAfterFetchLimit();
    auto objects = NSMutableArray::array();
    std::unordered_set<const EOGenericRecord*> fetched;
    unsigned askedAt = 0;
    const NSArray& attributes = *entity->attributes();
    while (statement.step()) {
        unsigned count = static_cast<unsigned>(objects->count());
        if (limit > 0 && count > 0 && count % limit == 0 && count != askedAt) {
            askedAt = count;
            if (!prompts || !shouldContinueFetching(editingContext, count, limit))
                break;
        }
        auto values = NSMutableDictionary::dictionary();
        for (std::size_t column = 0; column < attributes.count(); ++column) {
            auto& attribute = static_cast<const EOAttribute&>(*attributes.objectAtIndex(column));
            if (Ref<NSObject> value = columnValue(statement, static_cast<int>(column), attribute))
                values->setObjectForKey(value, Ref<NSObject>(attribute.name()));
        }
        Ref<EOGenericRecord> record = editingContext.recordForRow(*entity, values);
        if (fetched.insert(record.get()).second)
            objects->addObject(record);
    }
    return objects;
}
