/*
 * Opens one SQLite file for reading, runs prepared statements on it and lets SQL call C++
 * predicates. The constructor settles the path, opens the handle and reads the schema, so a bad
 * file raises there and not at the first fetch. prepare then compiles and binds a statement, step
 * moves it row by row, and the column readers answer from the current row. Failures after opening
 * go through raiseError, which may read its text from the handle, so no other SQLite call should
 * come between a failure and raiseError.
 */
#include "platform/eof/SQLiteConnection.h"

#include "platform/eof/EODatabaseContext.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// How long a fetch waits for another program's write to end before it reports the lock.
constexpr int lockTimeoutMilliseconds = 1000;

// Sorts numbers by their type code: "f" and "d" are floating point, any other code counts as
// integral. A double holding 3.0 has the code "d" and so is bound as the real 3.0, not as the
// integer 3.
bool isIntegral(const NSNumber& number)
{
    const char* type = number.objCType();
    return type[0] != 'f' && type[0] != 'd';
}

using StoredValue = ql::SQLiteConnection::StoredValue;
using ColumnType = ql::SQLiteConnection::ColumnType;

// SQLITE_NULL takes the default branch, so a null and an unknown code both become Null.
ColumnType columnType(int type)
{
    switch (type) {
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Real;
    case SQLITE_TEXT: return ColumnType::Text;
    case SQLITE_BLOB: return ColumnType::Blob;
    default: return ColumnType::Null;
    }
}

// Fills only the member that matches the value's own type, so SQLite converts no number to text or
// back. For text and blobs the bytes stay SQLite's: the view must not outlive the function call.
StoredValue argumentValue(sqlite3_value* value)
{
    StoredValue stored;
    stored.type = columnType(sqlite3_value_type(value));
    switch (stored.type) {
    case ColumnType::Integer: stored.integer = sqlite3_value_int64(value); break;
    case ColumnType::Real: stored.real = sqlite3_value_double(value); break;
    case ColumnType::Text:
        // The braces fix the order, pointer first and length second. sqlite3_value_text may
        // convert the text to UTF-8, and only after that does sqlite3_value_bytes count the bytes
        // of the converted form.
        stored.bytes = {reinterpret_cast<const char*>(sqlite3_value_text(value)),
                        static_cast<std::size_t>(sqlite3_value_bytes(value))};
        break;
    case ColumnType::Blob:
        stored.bytes = {static_cast<const char*>(sqlite3_value_blob(value)), static_cast<std::size_t>(sqlite3_value_bytes(value))};
        break;
    case ColumnType::Null: break;
    }
    return stored;
}

// Sizes the array on the stack in callPredicate; a predicate that takes more arguments needs this
// raised.
constexpr int maximumPredicateArguments = 8;

// The one C callback behind all predicates: the function to run arrives as user data, set by
// addPredicate. Exceptions are turned into SQL errors here because they must not unwind through
// SQLite's C frames; the running statement then fails and step raises with that text.
void callPredicate(sqlite3_context* context, int count, sqlite3_value** values)
{
    // The count must be tested before the loop fills the fixed array: a ninth argument would be
    // written past its end.
    if (count > maximumPredicateArguments) {
        sqlite3_result_error(context, "too many arguments", -1);
        return;
    }
    StoredValue arguments[maximumPredicateArguments];
    for (int index = 0; index < count; ++index)
        arguments[index] = argumentValue(values[index]);
    auto predicate = reinterpret_cast<ql::SQLiteConnection::Predicate>(sqlite3_user_data(context));
    try {
        sqlite3_result_int(context, predicate(arguments, count) ? 1 : 0);
    } catch (const NSException& exception) {
        sqlite3_result_error(context, exception.reason().c_str(), -1);
    } catch (const std::exception& exception) {
        sqlite3_result_error(context, exception.what(), -1);
    }
}

} // namespace

namespace ql {

SQLiteConnection::SQLiteConnection(std::string path)
    : _path(std::move(path))
{
    // An absolute path is never read as an SQLite URI ("file:...").
    if (!_path.empty() && _path[0] != '/') {
        // With /data as the current folder, "file:x.db" becomes "/data/file:x.db". If the absolute
        // path cannot be found the given one stays, and an empty path is left for stat to refuse.
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(_path, error);
        if (!error)
            _path = absolute.string();
    }
    struct stat status {};
    if (::stat(_path.c_str(), &status) != 0)
        NSException::raiseFormat(EOGeneralAdaptorException, "%s: the database file does not exist", _path);
    if (!S_ISREG(status.st_mode))
        NSException::raiseFormat(EOGeneralAdaptorException, "%s: not a database file", _path);
    // Read-only: fetching never writes, whatever a qualifier holds.
    open(SQLITE_OPEN_READONLY);
    // sqlite3_open_v2 does not read the file yet, so a file that is not a database, a lock or a
    // leftover journal first shows here.
    int code = checkReadable();
    // This is an extended result code; the comparison works because open switches extended codes
    // on.
    if (code == SQLITE_READONLY_ROLLBACK) {
        // A writer stopped part-way and left its journal: only a connection that may write can
        // roll the change back, as any SQLite program does on opening; it then only reads.
        sqlite3_close(_database);
        _database = nullptr;
        open(SQLITE_OPEN_READWRITE);
        code = checkReadable();
        // SQLite may quietly open a write-protected file read-only even when asked for write
        // access, so the rollback can be refused a second time. The mask keeps the primary code:
        // SQLITE_READONLY_ROLLBACK is 776, and 776 & 0xff is 8, SQLITE_READONLY.
        if ((code & 0xff) == SQLITE_READONLY || (code & 0xff) == SQLITE_CANTOPEN) {
            sqlite3_close(_database);
            _database = nullptr;
            NSException::raiseFormat(EOGeneralAdaptorException,
                                     "%s: a program writing to the database stopped before it finished, and its journal "
                                     "(%s-journal) cannot be rolled back without write access to the file and its folder",
                                     _path, _path);
        }
        // This handle could write, so query_only makes statements that would change the database
        // fail, as they do on the usual read-only handle. It comes after the check, which had to
        // write to roll back.
        if (code == SQLITE_OK)
            code = sqlite3_exec(_database, "PRAGMA query_only = ON", nullptr, nullptr, nullptr);
    }
    if (code != SQLITE_OK)
        raiseOpeningError(code);
}

// Raises first and closes second, since the message may come from sqlite3_errmsg, which needs the
// handle still open.
void SQLiteConnection::raiseOpeningError(int code)
{
    // The destructor does not run for a constructor that raises.
    try {
        raiseError(code);
    } catch (...) {
        sqlite3_close(_database);
        _database = nullptr;
        throw;
    }
}

// Leaves _database either open and configured or null. It does not close an earlier handle, so the
// caller does that before opening again.
void SQLiteConnection::open(int flags)
{
    int code = sqlite3_open_v2(_path.c_str(), &_database, flags, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it holds the message and
        // still has to be closed. The text is copied first because closing frees it. Without a
        // handle, the code's general text serves.
        std::string message = _database ? sqlite3_errmsg(_database) : sqlite3_errstr(code);
        sqlite3_close(_database);
        _database = nullptr;
        NSException::raiseFormat(EOGeneralAdaptorException, "%s: the database cannot be opened: %s", _path, message);
    }
    sqlite3_extended_result_codes(_database, 1);
    sqlite3_busy_timeout(_database, lockTimeoutMilliseconds);
}

int SQLiteConnection::checkReadable() const
{
    return sqlite3_exec(_database, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// sqlite3_close refuses to close while statements are unfinalized, and each Statement points back
// to this object, so statements must be destroyed before their connection.
SQLiteConnection::~SQLiteConnection()
{
    sqlite3_close(_database);
}

// SQLITE_DETERMINISTIC promises the same answer for the same arguments, which lets SQLite reuse a
// result; a predicate that depends on changing state must not be added here. The function must be
// added before a statement that calls it is prepared.
void SQLiteConnection::addPredicate(const char* name, int argumentCount, Predicate predicate)
{
    int code = sqlite3_create_function_v2(_database, name, argumentCount, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                          reinterpret_cast<void*>(predicate), callPredicate, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        raiseError(code);
}

int SQLiteConnection::maximumBoundValues() const
{
    // A limit of -1 changes nothing and answers the current value.
    return sqlite3_limit(_database, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
}

int SQLiteConnection::maximumExpressionDepth() const
{
    return sqlite3_limit(_database, SQLITE_LIMIT_EXPR_DEPTH, -1);
}

void SQLiteConnection::raiseError(int code) const
{
    // The low byte is the primary code, so one case covers its extended forms:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        NSException::raiseFormat(EOGeneralAdaptorException, "%s: the database is locked by another program", _path);
    case SQLITE_NOTADB:
        NSException::raiseFormat(EOGeneralAdaptorException, "%s: not an SQLite database", _path);
    default:
        NSException::raiseFormat(EOGeneralAdaptorException, "%s: %s", _path, sqlite3_errmsg(_database));
    }
}

SQLiteConnection::Statement SQLiteConnection::prepare(const std::string& sql, const NSArray& values) const
{
    sqlite3_stmt* handle = nullptr;
    // Only the first statement in the text is compiled: the null last argument drops whatever
    // follows it.
    int code = sqlite3_prepare_v2(_database, sql.c_str(), static_cast<int>(sql.size()), &handle, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(handle);
        raiseError(code);
    }
    // From here the Statement owns the handle, so a raise while binding still finalizes it.
    Statement statement(*this, handle);
    // SQLite numbers parameters from 1. With two "?" the values go to 1 and 2; a third value makes
    // the bind fail and raises, while a "?" left without a value reads as NULL.
    int index = 1;
    for (const Ref<NSObject>& value : values) {
        if (auto* string = dynamic_cast<const NSString*>(value.get())) {
            std::string text = string->UTF8String();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once; text is gone at the end of
            // this branch, long before the first step.
            code = sqlite3_bind_text64(handle, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (auto* number = dynamic_cast<const NSNumber*>(value.get())) {
            code = isIntegral(*number) ? sqlite3_bind_int64(handle, index, number->longLongValue())
                                       : sqlite3_bind_double(handle, index, number->doubleValue());
        } else if (auto* data = dynamic_cast<const NSData*>(value.get())) {
            code = sqlite3_bind_blob64(handle, index, data->bytes(), data->length(), SQLITE_TRANSIENT);
        } else {
            NSException::raiseFormat(NSInvalidArgumentException, "%s: a %s value cannot be bound", _path,
                                     value->classObject()->name());
        }
        if (code != SQLITE_OK)
            raiseError(code);
        ++index;
    }
    return statement;
}

SQLiteConnection::Statement::Statement(const SQLiteConnection& connection, sqlite3_stmt* statement)
    : _connection(&connection)
    , _statement(statement)
{
}

// Empties the source, so that the handle is finalized once; finalizing the null left behind does
// nothing.
SQLiteConnection::Statement::Statement(Statement&& other) noexcept
    : _connection(other._connection)
    , _statement(std::exchange(other._statement, nullptr))
{
}

SQLiteConnection::Statement::~Statement()
{
    sqlite3_finalize(_statement);
}

// Only a row or the end returns. Any other result, such as a lock that outlasts the busy timeout,
// raises.
bool SQLiteConnection::Statement::step()
{
    int code = sqlite3_step(_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    _connection->raiseError(code);
}

SQLiteConnection::ColumnType SQLiteConnection::Statement::columnType(int column) const
{
    // The leading :: picks the file's own function, which this member's name would otherwise hide.
    return ::columnType(sqlite3_column_type(_statement, column));
}

// Asks for the type before the value, as SQLite no longer defines the type once a reader has
// converted the column.
SQLiteConnection::StoredValue SQLiteConnection::Statement::storedValue(int column) const
{
    StoredValue stored;
    stored.type = columnType(column);
    switch (stored.type) {
    case ColumnType::Integer: stored.integer = integerValue(column); break;
    case ColumnType::Real: stored.real = realValue(column); break;
    case ColumnType::Text: stored.bytes = textValue(column); break;
    case ColumnType::Blob: stored.bytes = blobValue(column); break;
    case ColumnType::Null: break;
    }
    return stored;
}

long long SQLiteConnection::Statement::integerValue(int column) const
{
    return sqlite3_column_int64(_statement, column);
}

double SQLiteConnection::Statement::realValue(int column) const
{
    return sqlite3_column_double(_statement, column);
}

std::string_view SQLiteConnection::Statement::textValue(int column) const
{
    // Text before length, since fetching the text may convert it and change its byte count. A NULL
    // column gives an empty view, just like an empty string; columnType tells them apart.
    const unsigned char* text = sqlite3_column_text(_statement, column);
    int length = sqlite3_column_bytes(_statement, column);
    if (!text)
        return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)};
}

std::string_view SQLiteConnection::Statement::blobValue(int column) const
{
    const void* bytes = sqlite3_column_blob(_statement, column);
    int length = sqlite3_column_bytes(_statement, column);
    // SQLite answers a null pointer for a blob of no bytes as well as for NULL.
    if (!bytes)
        return {};
    return {static_cast<const char*>(bytes), static_cast<std::size_t>(length)};
}

} // namespace ql
