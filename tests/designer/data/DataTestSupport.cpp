/*
 * Builds model folders with SQLite databases for the tests and schedules work for a modal loop.
 * Each model builder puts its files in place, passes SQL to executeSQL and returns the model's
 * path. An SQL error is a fatal failure that leaves only executeSQL, so the builder still returns
 * a path and the test goes on.
 */
#include "tests/designer/data/DataTestSupport.h"

#include "tests/support/TestSupport.h"

#include "platform/kit/NSRunLoop.h"

#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sstream>

namespace fs = std::filesystem;

void executeSQL(const std::string& databasePath, const std::string& sql)
{
    sqlite3* database = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(databasePath.c_str(), &database)) << databasePath;
    char* message = nullptr;
    // With synchronous off SQLite does not wait for the disk, which is enough for a database that
    // need not survive a crash.
    int code = sqlite3_exec(database, ("PRAGMA synchronous = OFF; " + sql).c_str(), nullptr, nullptr, &message);
    std::string problem = message ? message : "";
    // The message is copied, freed and the database closed before the assertion, because a failing
    // assertion returns at once.
    sqlite3_free(message);
    sqlite3_close(database);
    ASSERT_EQ(SQLITE_OK, code) << databasePath << ": " << problem;
}

// The copy does not overwrite, so the folder must not hold a Sales.eomodeld with the same files
// yet.
std::string copySalesModel(const std::string& folder)
{
    std::string examples = std::string(QL_TEST_SOURCE_DIR) + "/../examples/";
    std::string model = folder + "/Sales.eomodeld";
    fs::copy(examples + "Sales.eomodeld", model, fs::copy_options::recursive);
    // The build may have put the example's database beside it: this copy gets its own.
    fs::remove(model + "/Sales.sqlite");
    std::ifstream stream(examples + "Sales.sql");
    std::stringstream sql;
    sql << stream.rdbuf();
    executeSQL(model + "/Sales.sqlite", sql.str());
    return model;
}

std::string writeLedgerModel(const std::string& folder, int count)
{
    std::string model = folder + "/Ledger.eomodeld";
    fs::create_directories(model);
    std::ofstream(model + "/index.eomodeld") << "{ name = Ledger; adaptorName = SQLite;\n"
                                                "  connectionDictionary = { databaseFile = Ledger.sqlite; };\n"
                                                "  entities = ( { name = Entry; className = EOGenericRecord; } ); }\n";
    std::ofstream(model + "/Entry.plist")
        << "{ name = Entry; externalName = ENTRY;\n"
           "  attributes = (\n"
           "    { name = entryID; columnName = ENTRY_ID; valueClassName = NSNumber; externalType = INTEGER; },\n"
           "    { name = amount; columnName = AMOUNT; valueClassName = NSNumber; externalType = REAL; } );\n"
           "  primaryKeyAttributes = ( entryID ); classProperties = ( amount ); }\n";
    // A count of 3 gives the rows (1, 10), (2, 20) and (3, 30). The first row precedes the test
    // against count, so a count below 1 still yields one row.
    executeSQL(model + "/Ledger.sqlite",
               "CREATE TABLE ENTRY (ENTRY_ID INTEGER PRIMARY KEY, AMOUNT REAL);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                   + std::to_string(count) + ") INSERT INTO ENTRY SELECT i, 10 * i FROM n;");
    return model;
}

void whenModalLoopRuns(std::function<void()> work)
{
    // A zero delay fires at the first chance, but only in the modal mode, so the timer waits until
    // a panel runs. It does not repeat, so the work is done once.
    Ref<NSTimer> timer = make<NSTimer>(0, [work = std::move(work)](NSTimer&) { work(); }, false);
    NSRunLoop::currentRunLoop()->addTimer(timer, NSModalPanelRunLoopMode);
}

Ref<NSString> text(const std::string& utf8)
{
    return NSString::stringWithUTF8String(utf8);
}
