// SQLiteConnection: a read-only connection to one SQLite file, and its prepared statements with
// bound values. Every failure raises EOGeneralAdaptorException naming the file.
#pragma once

#include "platform/foundation/NSArray.h"

#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace ql {

class SQLiteConnection {
public:
    enum class ColumnType { Integer, Real, Text, Blob, Null };

    class Statement {
    public:
        Statement(Statement&& other) noexcept;
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        ~Statement();

        // Moves to the next row; false after the last.
        bool step();
        ColumnType columnType(int column) const;
        long long integerValue(int column) const;
        double realValue(int column) const;
        // Valid until the next step.
        std::string_view textValue(int column) const;
        std::string_view blobValue(int column) const;

    private:
        friend class SQLiteConnection;
        Statement(const SQLiteConnection& connection, sqlite3_stmt* statement);

        const SQLiteConnection* _connection;
        sqlite3_stmt* _statement;
    };

    // Opens the file read-only; a missing file, or one that is not a database, raises.
    explicit SQLiteConnection(std::string path);
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;
    ~SQLiteConnection();

    const std::string& path() const { return _path; }
    // One statement whose "?" take the values in order: strings, numbers and data.
    Statement prepare(const std::string& sql, const NSArray& values) const;

private:
    [[noreturn]] void raiseError(int code) const;

    std::string _path;
    sqlite3* _database = nullptr;
};

} // namespace ql
