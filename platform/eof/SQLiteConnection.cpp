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

bool isIntegral(const NSNumber& number)
{
    const char* type = number.objCType();
    return type[0] != 'f' && type[0] != 'd';
}

} // namespace

namespace ql {

SQLiteConnection::SQLiteConnection(std::string path)
    : _path(std::move(path))
{
    // An absolute path is never read as an SQLite URI ("file:...").
    if (!_path.empty() && _path[0] != '/') {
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
    int code = sqlite3_open_v2(_path.c_str(), &_database, SQLITE_OPEN_READONLY, nullptr);
    if (code != SQLITE_OK) {
        std::string message = _database ? sqlite3_errmsg(_database) : sqlite3_errstr(code);
        sqlite3_close(_database);
        NSException::raiseFormat(EOGeneralAdaptorException, "%s: the database cannot be opened: %s", _path, message);
    }
    sqlite3_extended_result_codes(_database, 1);
    sqlite3_busy_timeout(_database, lockTimeoutMilliseconds);
}

SQLiteConnection::~SQLiteConnection()
{
    sqlite3_close(_database);
}

void SQLiteConnection::raiseError(int code) const
{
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
    int code = sqlite3_prepare_v2(_database, sql.c_str(), static_cast<int>(sql.size()), &handle, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(handle);
        raiseError(code);
    }
    Statement statement(*this, handle);
    int index = 1;
    for (const Ref<NSObject>& value : values) {
        if (auto* string = dynamic_cast<const NSString*>(value.get())) {
            std::string text = string->UTF8String();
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

SQLiteConnection::Statement::Statement(Statement&& other) noexcept
    : _connection(other._connection)
    , _statement(std::exchange(other._statement, nullptr))
{
}

SQLiteConnection::Statement::~Statement()
{
    sqlite3_finalize(_statement);
}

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
    switch (sqlite3_column_type(_statement, column)) {
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Real;
    case SQLITE_TEXT: return ColumnType::Text;
    case SQLITE_BLOB: return ColumnType::Blob;
    default: return ColumnType::Null;
    }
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
    if (!bytes)
        return {};
    return {static_cast<const char*>(bytes), static_cast<std::size_t>(length)};
}

} // namespace ql
