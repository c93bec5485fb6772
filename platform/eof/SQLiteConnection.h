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

    // One value as the database holds it: a column of a row or an argument of a function. The
    // bytes of text and blobs are valid until the row or the call ends.
    struct StoredValue {
        ColumnType type = ColumnType::Null;
        long long integer = 0;
        double real = 0;
        std::string_view bytes;
    };

    // A function SQL can call: true or false from its arguments. What it throws fails the
    // statement with the exception's reason.
    using Predicate = bool (*)(const StoredValue* arguments, int count);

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
        StoredValue storedValue(int column) const;

    private:
        friend class SQLiteConnection;
        Statement(const SQLiteConnection& connection, sqlite3_stmt* statement);

        const SQLiteConnection* _connection;
        sqlite3_stmt* _statement;
    };

    // Opens the file read-only; a missing file, or one that is not a database, raises. A change a
    // crashed writer left half done (a hot journal) is rolled back first when the file may be
    // written; otherwise opening raises, saying so.
    explicit SQLiteConnection(std::string path);
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;
    ~SQLiteConnection();

    const std::string& path() const { return _path; }
    // One statement whose "?" take the values in order: strings, numbers and data.
    Statement prepare(const std::string& sql, const NSArray& values) const;
    // Makes the predicate callable in SQL under the name, with that many arguments.
    void addPredicate(const char* name, int argumentCount, Predicate predicate);
    // The most "?" one statement may hold.
    int maximumBoundValues() const;
    // How deep one statement's expression tree may be.
    int maximumExpressionDepth() const;

private:
    [[noreturn]] void raiseError(int code) const;
    [[noreturn]] void raiseOpeningError(int code);
    void open(int flags);
    // Reads the schema, which rolls back a hot journal; answers the result code.
    int checkReadable() const;

    std::string _path;
    sqlite3* _database = nullptr;
};

} // namespace ql
