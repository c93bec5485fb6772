// Fetching records from the fixture databases: values, relationships followed on demand, fetch
// limits with the message handler, and databases that are missing, locked or not databases.
#include "platform/eof/EODatabaseContext.h"

#include "platform/eof/EODatabaseDataSource.h"
#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOGenericRecord.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNumber.h"
#include "tests/platform/eof/EOFTestSupport.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A message handler that answers from a list and records what it was asked.
class FetchPrompt : public NSObject {
    QL_OBJECT(FetchPrompt, NSObject)
protected:
    FetchPrompt() = default;
    FetchPrompt(const FetchPrompt&) = default;

public:
    // Registers the method under its selector, which is how the fetching code can reach a handler
    // whose C++ type it does not know.
    static void setUpClass(Class& record) { record.addMethod(EOShouldContinueFetchingSelector, &FetchPrompt::shouldContinue); }

    // Notes the question as "count/limit", so "200/100" means 200 records fetched with a limit of
    // 100. Answers are taken from the front of the list, and once it is empty the reply is to
    // stop.
    bool shouldContinue(EOEditingContext* editingContext, unsigned count, unsigned limit, EOObjectStore* store)
    {
        asked.push_back(std::to_string(count) + "/" + std::to_string(limit));
        lastEditingContext = editingContext;
        lastStore = store;
        bool answer = answers.empty() ? false : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return answer;
    }

    std::vector<bool> answers;
    std::vector<std::string> asked;
    // Plain pointers, not owned; they are good for comparing while the environment of the fetch is
    // alive.
    EOEditingContext* lastEditingContext = nullptr;
    EOObjectStore* lastStore = nullptr;
};

// Without a prompt the key is left out rather than set to false. A limit of 0 is stored like the
// others and means no limit.
Ref<NSDictionary> limitHints(int limit, bool prompt)
{
    auto hints = NSMutableDictionary::dictionary();
    hints->setObjectForKey(NSNumber::numberWithInt(limit), EOFetchLimitHintKey);
    if (prompt)
        hints->setObjectForKey(NSNumber::numberWithBool(true), EOPromptAfterFetchLimitHintKey);
    return hints;
}

// 250 more movies of studio 3 (MOVIE_ID 1001 to 1250).
void addManyMovies(const ModelFixture& fixture, int count)
{
    // The counter i runs from 1 to count, so the ids start at 1001 and stay clear of the fixture's
    // own movies. The director is left NULL.
    fixture.execute("Movies", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count)
                                  + ") INSERT INTO MOVIE (MOVIE_ID, STUDIO_ID, TITLE, YEAR) SELECT 1000 + i, 3, 'Reel ' || i, "
                                    "1900 + i % 100 FROM n;");
}

// A writer that changes every movie's title and dies before it commits, as a crash would: its
// journal stays behind, hot, and part of its change may already be in the database file.
void crashWhileWriting(const std::string& databasePath)
{
    pid_t child = ::fork();
    // The child opens a connection of its own, since an SQLite connection must not be carried over
    // a fork. It leaves through _exit without closing: a proper close would roll the change back
    // and remove the journal that the tests need.
    if (child == 0) {
        sqlite3* writer = nullptr;
        sqlite3_open(databasePath.c_str(), &writer);
        // A tiny cache spills changed pages into the file before the commit.
        sqlite3_exec(writer, "PRAGMA cache_size = 1; BEGIN; UPDATE MOVIE SET TITLE = 'lost ' || TITLE;", nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    // Waiting makes sure that the writer is dead and its locks are gone before the parent looks at
    // the files.
    int status = 0;
    ::waitpid(child, &status, 0);
}

// A day as the sqlite3 command shows the ISO text it was read from.
std::string isoDay(const NSDate& date)
{
    // The day is taken in UTC; in local time it could come out one day off, depending on the
    // machine.
    std::time_t seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm parts {};
    ::gmtime_r(&seconds, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// A real as the sqlite3 command shows it.
std::string sqliteRealText(double value)
{
    // SQLite's own formatter, because the "!" keeps a decimal point that the C library would drop:
    // 8 becomes "8.0". The size comes before the buffer here, unlike in snprintf.
    char text[40];
    sqlite3_snprintf(sizeof text, text, "%!.15g", value);
    return text;
}

} // namespace

TEST(EODatabaseContextTest, FetchesRecordsWithTheirValuesInKeyOrder)
{
    ModelFixture fixture;
    FetchEnvironment environment(fixture, {"Movies"});
    Ref<NSArray> movies = environment.fetch("Movie");
    EXPECT_EQ("Dawn, Dusk, Tide, Salt & Pepper, Orphan Reel", valuesForKey(*movies, "title"));
    EXPECT_EQ("1999, 2004, 1987, 2011, 2020", valuesForKey(*movies, "year"));
    // No value class: the class the database stored.
    EXPECT_EQ("7.5, 6.25, 8, nil, unrated", valuesForKey(*movies, "rating"));
    auto dawn = static_ref_cast<EOGenericRecord>(movies->objectAtIndex(0));
    EXPECT_EQ("Movie", dawn->entity()->name()->UTF8String());
    EXPECT_EQ(&environment.editingContext(), dawn->editingContext());
    auto released = ref_cast<NSDate>(dawn->valueForKey("released"));
    ASSERT_TRUE(released);
    // Compares the moments, as the two dates are separate objects.
    EXPECT_EQ(NSDate::dateWithISO8601String("1999-03-12")->timeIntervalSince1970(), released->timeIntervalSince1970());
    // Salt & Pepper has NULL for its release date, which reads as nil and does not raise.
    EXPECT_FALSE(static_cast<EOGenericRecord&>(*movies->objectAtIndex(3)).valueForKey("released"));
    // A row fetched again is the record registered the first time.
    EXPECT_EQ(movies->objectAtIndex(0), environment.fetch("Movie", "title = 'Dawn'")->objectAtIndex(0));
    // Dawn has been fetched twice, yet there are still five records registered.
    EXPECT_EQ(5u, environment.editingContext().registeredObjects()->count());
    // Studios answer only their class properties; the key column is still kept for joins.
    auto studio = static_ref_cast<EOGenericRecord>(environment.fetch("Studio", "name = 'Quiet Reel'")->objectAtIndex(0));
    EXPECT_RAISES(studio->valueForKey("studioID"), NSUnknownKeyException);
    EXPECT_EQ("3", studio->storedValueForAttributeName(*"studioID"_ns)->description()->UTF8String());
    // An empty budget is nil because budget is a class property, while studioID above raises
    // because it is not.
    EXPECT_FALSE(studio->valueForKey("budget"));
}

TEST(EODatabaseContextTest, RelationshipsAreFetchedWhenFirstAskedFor)
{
    ModelFixture fixture;
    FetchEnvironment environment(fixture, {"Movies", "People"});
    EOEditingContext& editingContext = environment.editingContext();
    Ref<NSArray> studios = environment.fetch("Studio");
    // The studios alone: their movies are not fetched until asked for.
    EXPECT_EQ(3u, editingContext.registeredObjects()->count());

    auto lumen = static_ref_cast<EOGenericRecord>(studios->objectAtIndex(0));
    auto movies = ref_cast<NSArray>(lumen->valueForKey("movies"));
    ASSERT_TRUE(movies);
    EXPECT_EQ("Dawn, Dusk", valuesForKey(*movies, "title"));
    // The same query brought the other studios' movies.
    EXPECT_EQ(7u, editingContext.registeredObjects()->count());
    // Asked a second time, the relationship gives the very same array.
    EXPECT_EQ(movies, lumen->valueForKey("movies"));

    // To-one: the record already registered, the same object; across models too.
    auto dawn = static_ref_cast<EOGenericRecord>(movies->objectAtIndex(0));
    EXPECT_EQ(lumen, dawn->valueForKey("studio"));
    // The director lives in the People model with a database of its own, so this join cannot be
    // one SQL query; the key read from the movie is looked up in the other database.
    auto director = ref_cast<EOGenericRecord>(dawn->valueForKey("director"));
    ASSERT_TRUE(director);
    EXPECT_EQ("Ada Brook", director->valueForKey("name")->description()->UTF8String());
    EXPECT_EQ("People", director->entity()->model()->name()->UTF8String());
    // The way back crosses the models too, from a record in People to rows in Movies.
    EXPECT_EQ("Dawn, Tide", valuesForKey(static_cast<NSArray&>(*director->valueForKey("movies")), "title"));

    // No rows: an empty array for to-many, nil for a NULL join column.
    auto quiet = static_ref_cast<EOGenericRecord>(studios->objectAtIndex(2));
    EXPECT_EQ(0u, static_cast<NSArray&>(*quiet->valueForKey("movies")).count());
    auto orphan = static_ref_cast<EOGenericRecord>(environment.fetch("Movie", "title = 'Orphan Reel'")->objectAtIndex(0));
    EXPECT_FALSE(orphan->valueForKey("studio"));
    // A key chain the way the engine reads one.
    EXPECT_EQ("Lumen Pictures", dawn->valueForKeyPath(*"studio.name"_ns)->description()->UTF8String());
}

TEST(EODatabaseContextTest, RecordsKeepTheirValuesAfterTheirEditingContextGoes)
{
    ModelFixture fixture;
    Ref<EOGenericRecord> dawn;
    {
        FetchEnvironment environment(fixture, {"Movies"});
        dawn = static_ref_cast<EOGenericRecord>(environment.fetch("Movie", "title = 'Dawn'")->objectAtIndex(0));
        // Proves that the relationship can be followed while the context lives, so the failure
        // below comes from the context having gone.
        EXPECT_TRUE(dawn->valueForKey("studio"));
    }
    // The record outlives the environment through the outer reference, but it does not keep its
    // editing context alive; the pointer is cleared, not left dangling.
    EXPECT_EQ(nullptr, dawn->editingContext());
    EXPECT_EQ("Dawn", dawn->valueForKey("title")->description()->UTF8String());
    // Raises even though the studio was read inside the block: following it still goes through the
    // editing context. The plain values are in the record itself and remain.
    EXPECT_RAISES(dawn->valueForKey("studio"), NSInternalInconsistencyException,
                  "EOGenericRecord: the relationship studio of a Movie record cannot be fetched: its editing context has gone");
}

TEST(EODatabaseContextTest, AFetchLimitAsksTheMessageHandlerToGoOn)
{
    // One fetch: its limit, whether the prompt hint is set, the answers to give in order, and then
    // the number of records and the questions expected.
    struct Row {
        int limit;
        bool prompt;
        std::vector<bool> answers;
        unsigned fetched;
        std::vector<std::string> asked;
    };
    // 255 movies in all.
    const Row rows[] = {
        {100, true, {true, true}, 255, {"100/100", "200/100"}},
        {100, true, {true, false}, 200, {"100/100", "200/100"}},
        {100, true, {false}, 100, {"100/100"}},
        {100, false, {true}, 100, {}},
        {255, true, {true}, 255, {}},
        {0, true, {}, 255, {}},
    };
    ModelFixture fixture;
    addManyMovies(fixture, 250);
    // The first row is asked at 100 and at 200, then takes the last 55 and ends before 300. A
    // limit of exactly 255 is never asked about, as no row is left to continue with. Without the
    // prompt hint the fetch stops silently, though the handler would have said yes.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.limit) + (row.prompt ? " with prompt" : ""));
        // A new environment for each row, so that records registered by the row before cannot
        // affect the count.
        FetchEnvironment environment(fixture, {"Movies"});
        auto prompt = make<FetchPrompt>();
        prompt->answers = row.answers;
        environment.editingContext().setMessageHandler(prompt.get());
        auto fetchSpecification = make<EOFetchSpecification>("Movie"_ns, nullptr, nullptr, false, true, limitHints(row.limit, row.prompt));
        Ref<NSArray> movies = environment.editingContext().objectsWithFetchSpecification(*fetchSpecification);
        EXPECT_EQ(row.fetched, movies->count());
        EXPECT_EQ(row.asked, prompt->asked);
        if (!row.asked.empty()) {
            EXPECT_EQ(&environment.editingContext(), prompt->lastEditingContext);
            // The handler is given the store that does the fetching, the database context, and not
            // the coordinator the editing context stands on.
            EXPECT_TRUE(dynamic_cast<EODatabaseContext*>(prompt->lastStore));
        }
    }
}

TEST(EODatabaseContextTest, WithoutAHandlerAFetchStopsAtItsLimit)
{
    ModelFixture fixture;
    FetchEnvironment environment(fixture, {"Movies"});
    // The prompt hint is set but nobody is there to answer, and that counts as a no: two of the
    // five movies come back.
    auto fetchSpecification = make<EOFetchSpecification>("Movie"_ns, nullptr, nullptr, false, true, limitHints(2, true));
    EXPECT_EQ("Dawn, Dusk", valuesForKey(*environment.editingContext().objectsWithFetchSpecification(*fetchSpecification), "title"));
}

TEST(EODatabaseContextTest, TheDatabaseDataSourceGivesTheEditingContextAndTheDatabaseContext)
{
    // As the designer previews: the model group becomes the default group, an editing context
    // on the coordinator, a data source for the root entity.
    ModelFixture fixture;
    FetchEnvironment environment(fixture, {"Movies", "People"});
    auto dataSource = make<EODatabaseDataSource>(Ref<EOEditingContext>(&environment.editingContext()), *"Director"_ns);
    EXPECT_EQ(&environment.editingContext(), dataSource->editingContext().get());
    // The data source finds the context by its entity: Director belongs to the People model,
    // although Movies was loaded first.
    Ref<EODatabaseContext> databaseContext = dataSource->databaseContext();
    EXPECT_EQ("People", databaseContext->model()->name()->UTF8String());
    // The coordinator answers with the same context for the same model, so both routes lead to one
    // object.
    EXPECT_EQ(databaseContext, environment.coordinator().databaseContextForModel(*databaseContext->model()));
    Ref<EOQualifier> qualifier = EOQualifier::qualifierWithQualifierFormat(*"name like 'B*'"_ns);
    auto fetchSpecification = make<EOFetchSpecification>("Director"_ns, qualifier, nullptr, false, true, limitHints(100, true));
    // Asks the database context directly instead of going through the editing context, which is
    // passed along to receive the records.
    Ref<NSArray> directors = databaseContext->objectsWithFetchSpecificationEditingContext(*fetchSpecification, *dataSource->editingContext());
    EXPECT_EQ("Ben Ortiz", valuesForKey(*directors, "name"));
    // An unknown entity is noticed when the data source is made, not at the first fetch.
    EXPECT_RAISES(make<EODatabaseDataSource>(Ref<EOEditingContext>(&environment.editingContext()), *"Distributor"_ns),
                  NSInvalidArgumentException, "EODatabaseDataSource: no model has an entity named Distributor");
}

TEST(EODatabaseContextTest, FetchesThatCannotBeMadeRaise)
{
    ModelFixture fixture;
    FetchEnvironment environment(fixture, {"Movies"});
    EXPECT_RAISES(environment.fetch("Distributor"), NSInvalidArgumentException,
                  "EOObjectStoreCoordinator: no model has an entity named Distributor");
    // The sort ordering is a plain string here. The fetch is refused rather than made without the
    // order that was asked for.
    auto sorted = make<EOFetchSpecification>("Movie"_ns, nullptr, NSArray::arrayWithObject("title"_ns), false, true, nullptr);
    EXPECT_RAISES(environment.editingContext().objectsWithFetchSpecification(*sorted), NSInvalidArgumentException);
}

TEST(EODatabaseContextTest, DatabaseProblemsNameTheFile)
{
    // One kind of damage to the Movies database and the reason expected after its path.
    struct Row {
        const char* name;
        std::function<void(const ModelFixture&)> damage;
        std::string reason; // after "<database path>: "
    };
    const Row rows[] = {
        {"missing", [](const ModelFixture& f) { std::filesystem::remove(f.databasePath("Movies")); },
         "the database file does not exist"},
        {"a folder", [](const ModelFixture& f) {
             // The file has to go first, since a directory cannot be created over it.
             std::filesystem::remove(f.databasePath("Movies"));
             std::filesystem::create_directory(f.databasePath("Movies"));
         },
         "not a database file"},
        {"not a database", [](const ModelFixture& f) { writeFile(f.databasePath("Movies"), std::string(4096, 'x')); },
         "not an SQLite database"},
        {"no table", [](const ModelFixture& f) { f.execute("Movies", "DROP TABLE MOVIE;"); }, "no such table: MOVIE"},
        {"no column", [](const ModelFixture& f) {
             // The table stays and just one column the model needs is gone. The t0 in the reason
             // is the name the generated query gives to the table.
             f.execute("Movies", "ALTER TABLE MOVIE RENAME COLUMN RATING TO STARS;");
         },
         "no such column: t0.RATING"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ModelFixture fixture;
        // Comes before the environment is made, so that the database is already damaged when it is
        // first opened.
        row.damage(fixture);
        FetchEnvironment environment(fixture, {"Movies"});
        EXPECT_RAISES(environment.fetch("Movie"), EOGeneralAdaptorException, fixture.databasePath("Movies") + ": " + row.reason);
    }
}

TEST(EODatabaseContextTest, ALockedDatabaseNamesTheFile)
{
    ModelFixture fixture;
    sqlite3* writer = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(fixture.databasePath("Movies").c_str(), &writer));
    // An exclusive transaction keeps readers out as well as writers, so the fetch cannot even
    // begin to read.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(writer, "BEGIN EXCLUSIVE; UPDATE MOVIE SET YEAR = 0;", nullptr, nullptr, nullptr));
    {
        FetchEnvironment environment(fixture, {"Movies"});
        EXPECT_RAISES(environment.fetch("Movie"), EOGeneralAdaptorException,
                      fixture.databasePath("Movies") + ": the database is locked by another program");
        // Gives up the lock and undoes the change of the years. The failed fetch must not have
        // left the context unusable.
        sqlite3_exec(writer, "ROLLBACK;", nullptr, nullptr, nullptr);
        // Once the lock is gone, the same context reads.
        EXPECT_EQ(5u, environment.fetch("Movie")->count());
    }
    sqlite3_close(writer);
}

TEST(EODatabaseContextTest, AModelWithoutADatabaseFileSaysSo)
{
    ModelFixture fixture;
    std::string index = fixture.modelPath("Movies") + "/index.eomodeld";
    std::string text = fileContents(index);
    // Renames the key in the model's text, so the model still loads but has no connection
    // dictionary. If the word were not there, replace would throw, so a changed fixture cannot go
    // unnoticed.
    writeFile(index, text.replace(text.find("connectionDictionary"), std::strlen("connectionDictionary"), "connection"));
    FetchEnvironment environment(fixture, {"Movies"});
    EXPECT_RAISES(environment.fetch("Movie"), EOGeneralAdaptorException,
                  fixture.modelPath("Movies") + ": the model names no database file (connectionDictionary.databaseFile)");
}

TEST(EODatabaseContextTest, TheProgramMayPointAModelAtAnotherDatabase)
{
    ModelFixture fixture;
    std::string elsewhere = fixture.folder() + "/elsewhere.sqlite";
    // Copied before the movies are deleted: the copy has five and the original none, so a count of
    // five can come just from the copy.
    std::filesystem::copy_file(fixture.databasePath("Movies"), elsewhere);
    fixture.execute("Movies", "DELETE FROM MOVIE;");
    FetchEnvironment environment(fixture, {"Movies"});
    Ref<EOModel> model(environment.group().entityNamed(*"Movie"_ns)->model());
    auto connection = NSMutableDictionary::dictionary();
    connection->setObjectForKey(NSString::stringWithUTF8String(elsewhere), EODatabaseFileKey);
    // Set before the first fetch. The path lies outside the model folder, which is allowed when
    // the program sets it; a link in the model's own folder that leads outside is refused in a
    // later test.
    model->setConnectionDictionary(connection);
    EXPECT_EQ(5u, environment.fetch("Movie")->count());
}

TEST(EODatabaseContextTest, AChangeACrashedWriterLeftIsRolledBackBeforeReading)
{
    ModelFixture fixture;
    // Enough rows that changing every title overflows a cache of one page and spills into the
    // file.
    addManyMovies(fixture, 2000);
    crashWhileWriting(fixture.databasePath("Movies"));
    // The condition the rest depends on: without a journal left behind there would be nothing to
    // roll back.
    ASSERT_TRUE(std::filesystem::exists(fixture.databasePath("Movies") + "-journal"));
    FetchEnvironment environment(fixture, {"Movies"});
    Ref<NSArray> movies = environment.fetch("Movie", "title like 'lost *'");
    EXPECT_EQ(0u, movies->count());
    // No title keeps the change and no row is lost: the 5 movies of the fixture and the 2000
    // added.
    EXPECT_EQ(2005u, environment.fetch("Movie")->count());
    EXPECT_FALSE(std::filesystem::exists(fixture.databasePath("Movies") + "-journal"));
}

TEST(EODatabaseContextTest, AHotJournalThatCannotBeRolledBackSaysWhy)
{
    // The superuser may write whatever the permissions say, so the rollback would succeed and the
    // expected error would not come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    ModelFixture fixture;
    addManyMovies(fixture, 2000);
    crashWhileWriting(fixture.databasePath("Movies"));
    namespace fs = std::filesystem;
    // Rolling back needs both rights: the file is written to restore its pages, and the folder is
    // changed when the journal is deleted.
    fs::permissions(fixture.modelPath("Movies"), fs::perms::owner_write, fs::perm_options::remove);
    fs::permissions(fixture.databasePath("Movies"), fs::perms::owner_write, fs::perm_options::remove);
    {
        FetchEnvironment environment(fixture, {"Movies"});
        std::string path = fixture.databasePath("Movies");
        EXPECT_RAISES(environment.fetch("Movie"), EOGeneralAdaptorException,
                      path + ": a program writing to the database stopped before it finished, and its journal (" + path
                          + "-journal) cannot be rolled back without write access to the file and its folder");
    }
    // Deleting files needs write access to their folder and not to the files, so giving back the
    // folder's is enough for a cleanup.
    fs::permissions(fixture.modelPath("Movies"), fs::perms::owner_write, fs::perm_options::add);
}

TEST(EODatabaseContextTest, TheDatabaseFileMayNotLeadOutsideTheModelFolder)
{
    namespace fs = std::filesystem;
    ModelFixture fixture;
    std::string outside = fixture.folder() + "/outside.sqlite";
    fs::rename(fixture.databasePath("Movies"), outside);
    // The name in the model stays the same but leads outside. The error names the link and where
    // it ends, since the path alone would look correct.
    fs::create_symlink(outside, fixture.databasePath("Movies"));
    {
        FetchEnvironment environment(fixture, {"Movies"});
        EXPECT_RAISES(environment.fetch("Movie"), EOGeneralAdaptorException,
                      fixture.databasePath("Movies") + ": the database file leads outside the model folder "
                          + fixture.modelPath("Movies") + " (to " + outside + ")");
    }
    // A link that stays inside the folder is followed.
    fs::remove(fixture.databasePath("Movies"));
    fs::rename(outside, fixture.modelPath("Movies") + "/data.sqlite");
    // A relative target is resolved from the folder that holds the link, so this one stays inside
    // the model.
    fs::create_symlink("data.sqlite", fixture.databasePath("Movies"));
    FetchEnvironment environment(fixture, {"Movies"});
    EXPECT_EQ(5u, environment.fetch("Movie")->count());
}

TEST(EODatabaseContextTest, ARelationshipIsFetchedForABatchOfRecordsAtOnce)
{
    ModelFixture fixture;
    // Studio n gets the movies 2n and 2n + 1, which keeps the ids unique and puts A before B in
    // key order: studio 3 has 6 and 7.
    fixture.execute("Movies", "DELETE FROM MOVIE; DELETE FROM STUDIO; "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                              "INSERT INTO STUDIO (STUDIO_ID, NAME) SELECT i, 'Studio ' || i FROM n; "
                              "INSERT INTO MOVIE (MOVIE_ID, STUDIO_ID, TITLE) SELECT 2 * STUDIO_ID, STUDIO_ID, 'A' FROM STUDIO; "
                              "INSERT INTO MOVIE (MOVIE_ID, STUDIO_ID, TITLE) SELECT 2 * STUDIO_ID + 1, STUDIO_ID, 'B' FROM STUDIO;");
    FetchEnvironment environment(fixture, {"Movies"});
    EOEditingContext& editingContext = environment.editingContext();
    Ref<NSArray> studios = environment.fetch("Studio");
    auto moviesOf = [&](std::size_t index) {
        return ref_cast<NSArray>(studios->objectAtIndex(index)->valueForKey("movies"));
    };
    // The first fault fetches the movies of the studios after it too, up to a batch.
    ASSERT_EQ(2u, moviesOf(0)->count());
    std::size_t batch = EOGenericRecord::faultBatchSize;
    // Asking one studio brought two movies for each studio of the batch, not just for the one
    // asked.
    EXPECT_EQ(600 + 2 * batch, editingContext.registeredObjects()->count());
    for (std::size_t index = 0; index < studios->count(); ++index) {
        Ref<NSArray> movies = moviesOf(index);
        ASSERT_EQ(2u, movies->count()) << index;
        EXPECT_EQ("A, B", valuesForKey(*movies, "title"));
        // The movie's studio is the same object it was reached from, not a second record for the
        // row.
        EXPECT_EQ(studios->objectAtIndex(index), movies->objectAtIndex(1)->valueForKey("studio"));
        // The last studio of the first batch: nothing more may have been registered up to here.
        // The next studio starts a new batch.
        if (index == batch - 1) {
            EXPECT_EQ(600 + 2 * batch, editingContext.registeredObjects()->count());
        }
    }
    // The 600 studios and two movies for each of them. A record made twice for one row would push
    // the count higher.
    EXPECT_EQ(1800u, editingContext.registeredObjects()->count());
}

TEST(EODatabaseContextTest, TheFetchedRowsAreTheRowsTheSqlite3CommandReads)
{
    ModelFixture fixture;
    // Integers, reals, text beyond ASCII and the 16-bit plane, and NULLs, in every column.
    fixture.execute("Movies", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                              "INSERT INTO MOVIE SELECT 100 + i, CASE WHEN i % 5 THEN i % 3 END, i * 7, NULL, "
                              "'Réel ' || i || char(128512) || CASE WHEN i % 11 = 0 THEN char(10) || 'line' ELSE '' END, "
                              "CASE WHEN i % 4 THEN 1900 + i % 150 END, date('2000-01-01', '+' || i || ' days'), i / 8.0 FROM n;");
    std::string database = fixture.databasePath("Movies");
    // The two lists run in parallel: a column and the attribute that holds it share an index, and
    // both texts list the fields in this order.
    const char* const columns[] = {"MOVIE_ID", "STUDIO_ID", "DIRECTOR_ID", "DISTRIBUTOR_ID", "TITLE", "YEAR", "RELEASED", "RATING"};
    const char* const attributes[] = {"movieID", "studioID", "directorID", "distributorID", "title", "year", "released", "rating"};
    std::string query;
    for (const char* column : columns)
        query += (query.empty() ? "SELECT " : ", ") + std::string(column);
    // The order matters, because the texts are compared whole and the fetch gives its records in
    // key order.
    query += " FROM MOVIE ORDER BY MOVIE_ID";
    // Fields and rows end in separators that no value holds.
    FILE* pipe = ::popen(("sqlite3 -list -separator \"$(printf '\\037')\" -newline \"$(printf '\\036')\" -nullvalue '<NULL>' '" + database + "' '" + query
                          + "' 2>&1")
                             .c_str(),
                         "r");
    ASSERT_TRUE(pipe);
    std::string expected;
    char buffer[65536];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        expected.append(buffer, read);
    // A missing command or a failed query ends with a nonzero status. Its error output was joined
    // to the normal output, so the message shows what went wrong.
    ASSERT_EQ(0, ::pclose(pipe)) << expected;

    FetchEnvironment environment(fixture, {"Movies"});
    Ref<NSArray> movies = environment.fetch("Movie");
    ASSERT_EQ(3005u, movies->count());
    std::string fetched;
    for (const Ref<NSObject>& object : *movies) {
        auto& movie = static_cast<EOGenericRecord&>(*object);
        for (std::size_t column = 0; column < std::size(attributes); ++column) {
            // Reads the stored value by attribute name, which also works for attributes that are
            // not class properties.
            Ref<NSObject> value = movie.storedValueForAttributeName(*NSString::stringWithUTF8String(attributes[column]));
            // The characters 0x1f and 0x1e are the octal 037 and 036 given to the command. Fields
            // are separated, so the first has none before it, while a row is ended, the last one
            // too.
            if (column > 0)
                fetched += '\x1f';
            // Dates and reals are turned back into the text SQLite shows for them; a real is told
            // from an integer by its type code. Other values, such as the rating "unrated" in a
            // column of numbers, use their description.
            if (auto* date = dynamic_cast<NSDate*>(value.get()))
                fetched += isoDay(*date);
            else if (auto* number = dynamic_cast<NSNumber*>(value.get()); number && number->objCType()[0] == 'd')
                fetched += sqliteRealText(number->doubleValue());
            else
                fetched += value ? value->description()->UTF8String() : "<NULL>";
        }
        fetched += '\x1e';
    }
    // One comparison covers the values, their types as shown, the NULLs and the order of the rows.
    EXPECT_EQ(expected, fetched);
}
