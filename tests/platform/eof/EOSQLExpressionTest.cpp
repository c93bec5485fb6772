// Qualifiers as SQL: the statement text holds only names from the model and "?"; the values go
// separately. Against the fixture database, the SQL and the in-memory evaluation agree.
#include "platform/eof/EOSQLExpression.h"

#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOKeyValueQualifier.h"
#include "platform/eof/EOOrQualifier.h"
#include "platform/eof/NSArray+EOQualifierExtras.h"
#include "platform/foundation/NSNumber.h"
#include "tests/platform/eof/EOFTestSupport.h"

namespace {

// What one translation yields, flattened to text so that a table row can hold the expected result.
struct Translation {
    std::string statement;
    // Descriptions of the bound values in binding order, joined by " | "; empty when nothing is
    // bound.
    std::string values;
};

// Builds the SELECT for one entity without running it. The format goes through the same parser as
// everywhere else, so its exceptions come out of here too.
Translation translate(const EOModelGroup& group, const char* entityName, const std::string& format)
{
    auto expression = make<EOSQLExpression>(group.entityNamed(*NSString::stringWithUTF8String(entityName)));
    // An empty format stands for no qualifier at all, which gives a SELECT without a WHERE clause.
    Ref<EOQualifier> qualifier =
        format.empty() ? nullptr : EOQualifier::qualifierWithQualifierFormat(*NSString::stringWithUTF8String(format));
    // Has to run before the statement and the values are read, since it is what fills both.
    expression->prepareSelectExpressionWithQualifier(qualifier.get());
    std::string values;
    // A nil in the format is written as NULL in the statement and adds nothing to this list.
    for (const Ref<NSObject>& value : *expression->bindVariableValues())
        values += (values.empty() ? "" : " | ") + value->description()->UTF8String();
    return {expression->statement()->UTF8String(), values};
}

// The start that the expected statements share. The columns include STUDIO_ID, the key that joins
// and ordering need, although records do not answer it as a property.
const char* const studioSelect = "SELECT t0.\"STUDIO_ID\", t0.\"NAME\", t0.\"BUDGET\" FROM \"STUDIO\" t0";
const char* const movieSelect = "SELECT t0.\"MOVIE_ID\", t0.\"STUDIO_ID\", t0.\"DIRECTOR_ID\", t0.\"DISTRIBUTOR_ID\", "
                                "t0.\"TITLE\", t0.\"YEAR\", t0.\"RELEASED\", t0.\"RATING\" FROM \"MOVIE\" t0";

} // namespace

TEST(EOSQLExpressionTest, QualifiersBecomeConditionsWithBoundValues)
{
    ModelFixture fixture;
    // People is loaded beside Movies so that relationships leading into another model can be
    // resolved. Being declared after the fixture, the environment is destroyed before it.
    FetchEnvironment environment(fixture, {"Movies", "People"});
    const struct {
        const char* entity;
        const char* format;
        // The first argument of eo_satisfies is the operator: 0 is =, 1 is <>, 2 is <, 3 is <=, 4
        // is >, 6 is like and 7 is caseInsensitiveLike. A to-one step becomes a LEFT JOIN, which
        // keeps movies without a studio, and two keys through the same relationship share one
        // join. A to-many step becomes EXISTS, so a studio with several matching movies still
        // appears once. Aliases keep counting inside the subquery. In the last row nine
        // alternatives split into groups of four and five.
        std::string statement;
        // One entry for each "?" of the statement, from left to right. Patterns are bound as
        // written: % and _ stay plain characters because the matching is done by eo_satisfies, not
        // by SQL's LIKE.
        const char* values;
    } rows[] = {
        {"Studio", "", std::string(studioSelect) + " ORDER BY t0.\"STUDIO_ID\"", ""},
        // Each comparison: (operator, value, its class, value, its class); 1 is NSString, 2 NSNumber.
        {"Studio", "name = 'Lumen Pictures'",
         std::string(studioSelect) + " WHERE eo_satisfies(0, t0.\"NAME\", 1, ?, 0) ORDER BY t0.\"STUDIO_ID\"", "Lumen Pictures"},
        {"Studio", "budget <> 5", std::string(studioSelect) + " WHERE eo_satisfies(1, t0.\"BUDGET\", 2, ?, 0) ORDER BY t0.\"STUDIO_ID\"",
         "5"},
        {"Studio", "budget > 1.5 and budget <= 9",
         std::string(studioSelect) + " WHERE (eo_satisfies(4, t0.\"BUDGET\", 2, ?, 0) AND eo_satisfies(3, t0.\"BUDGET\", 2, ?, 0)) "
                                     "ORDER BY t0.\"STUDIO_ID\"",
         "1.5 | 9"},
        {"Studio", "budget = nil or not name <> nil",
         std::string(studioSelect) + " WHERE (eo_satisfies(0, t0.\"BUDGET\", 2, NULL, 0) OR NOT (eo_satisfies(1, t0.\"NAME\", 1, "
                                     "NULL, 0))) ORDER BY t0.\"STUDIO_ID\"",
         ""},
        {"Studio", "name like 'L*n? 100%_\\\\*'",
         std::string(studioSelect) + " WHERE eo_satisfies(6, t0.\"NAME\", 1, ?, 0) ORDER BY t0.\"STUDIO_ID\"", "L*n? 100%_\\*"},
        {"Studio", "name caseInsensitiveLike 'l*n?'",
         std::string(studioSelect) + " WHERE eo_satisfies(7, t0.\"NAME\", 1, ?, 0) ORDER BY t0.\"STUDIO_ID\"", "l*n?"},
        {"Movie", "studio.name = 'Harbor Films'",
         std::string(movieSelect) + " LEFT JOIN \"STUDIO\" t1 ON t1.\"STUDIO_ID\" = t0.\"STUDIO_ID\" WHERE eo_satisfies(0, "
                                    "t1.\"NAME\", 1, ?, 0) ORDER BY t0.\"MOVIE_ID\"",
         "Harbor Films"},
        {"Movie", "studio.name = 'a' or studio.budget > 1",
         std::string(movieSelect) + " LEFT JOIN \"STUDIO\" t1 ON t1.\"STUDIO_ID\" = t0.\"STUDIO_ID\" WHERE (eo_satisfies(0, "
                                    "t1.\"NAME\", 1, ?, 0) OR eo_satisfies(4, t1.\"BUDGET\", 2, ?, 0)) ORDER BY t0.\"MOVIE_ID\"",
         "a | 1"},
        {"Studio", "movies.year < 1990",
         std::string(studioSelect) + " WHERE EXISTS (SELECT 1 FROM \"MOVIE\" t1 WHERE t1.\"STUDIO_ID\" = t0.\"STUDIO_ID\" AND "
                                     "eo_satisfies(2, t1.\"YEAR\", 2, ?, 0)) ORDER BY t0.\"STUDIO_ID\"",
         "1990"},
        {"Studio", "movies.studio.name = 'Quiet Reel'",
         std::string(studioSelect) + " WHERE EXISTS (SELECT 1 FROM \"MOVIE\" t1 LEFT JOIN \"STUDIO\" t2 ON t2.\"STUDIO_ID\" = "
                                     "t1.\"STUDIO_ID\" WHERE t1.\"STUDIO_ID\" = t0.\"STUDIO_ID\" AND eo_satisfies(0, t2.\"NAME\", "
                                     "1, ?, 0)) ORDER BY t0.\"STUDIO_ID\"",
         "Quiet Reel"},
        {"Movie", "studio.movies.title = 'Dawn'",
         std::string(movieSelect) + " LEFT JOIN \"STUDIO\" t1 ON t1.\"STUDIO_ID\" = t0.\"STUDIO_ID\" WHERE EXISTS (SELECT 1 FROM "
                                    "\"MOVIE\" t2 WHERE t2.\"STUDIO_ID\" = t1.\"STUDIO_ID\" AND eo_satisfies(0, t2.\"TITLE\", 1, ?, "
                                    "0)) ORDER BY t0.\"MOVIE_ID\"",
         "Dawn"},
        {"Movie", "year > studio.budget",
         std::string(movieSelect) + " LEFT JOIN \"STUDIO\" t1 ON t1.\"STUDIO_ID\" = t0.\"STUDIO_ID\" WHERE eo_satisfies(4, "
                                    "t0.\"YEAR\", 2, t1.\"BUDGET\", 2) ORDER BY t0.\"MOVIE_ID\"",
         ""},
        {"Movie", "title = '\\'; DROP TABLE x; --'",
         std::string(movieSelect) + " WHERE eo_satisfies(0, t0.\"TITLE\", 1, ?, 0) ORDER BY t0.\"MOVIE_ID\"", "'; DROP TABLE x; --"},
        // Long lists are split in halves: SQLite's expression depth grows with the logarithm.
        {"Studio", "name = 'a' or name = 'b' or name = 'c' or name = 'd' or name = 'e' or name = 'f' or name = 'g' or name = 'h' "
                   "or name = 'i'",
         std::string(studioSelect) + " WHERE ((eo_satisfies(0, t0.\"NAME\", 1, ?, 0) OR eo_satisfies(0, t0.\"NAME\", 1, ?, 0) OR "
                                     "eo_satisfies(0, t0.\"NAME\", 1, ?, 0) OR eo_satisfies(0, t0.\"NAME\", 1, ?, 0)) OR "
                                     "(eo_satisfies(0, t0.\"NAME\", 1, ?, 0) OR eo_satisfies(0, t0.\"NAME\", 1, ?, 0) OR "
                                     "eo_satisfies(0, t0.\"NAME\", 1, ?, 0) OR eo_satisfies(0, t0.\"NAME\", 1, ?, 0) OR "
                                     "eo_satisfies(0, t0.\"NAME\", 1, ?, 0))) ORDER BY t0.\"STUDIO_ID\"",
         "a | b | c | d | e | f | g | h | i"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        // Needs only the model group; no rows are fetched in this test.
        Translation translation = translate(environment.group(), row.entity, row.format);
        EXPECT_EQ(row.statement, translation.statement);
        EXPECT_EQ(row.values, translation.values);
    }
}

// A key path is checked against the model while the SQL is built, so a bad one raises before the
// database is asked. The messages give the whole path, the entity it starts from and the step that
// failed.
TEST(EOSQLExpressionTest, KeysTheModelDoesNotHaveRaise)
{
    ModelFixture fixture;
    FetchEnvironment environment(fixture, {"Movies", "People"});
    const struct {
        const char* format;
        // Null where only the exception class is checked: a quoted name after the dot is no key,
        // so that format is already refused by the parser.
        const char* reason;
    } rows[] = {
        {"titel = 'x'", "EOSQLExpression: the key path titel on Movie: Movie has no attribute or relationship named titel"},
        {"title.size = 1", "EOSQLExpression: the key path title.size on Movie: title is an attribute of Movie, not a relationship"},
        {"studio = nil", "EOSQLExpression: the key path studio on Movie: it ends in the relationship studio; compare an "
                         "attribute of its destination"},
        {"studio.\"NAME\" = 1", nullptr},
        {"distributor.name = 'x'",
         "EOSQLExpression: the key path distributor.name on Movie: no model of the group has the entity Distributor"},
        {"title like rating", "EOSQLExpression: like compares with a quoted pattern, not with the key rating"},
        {"director.name = 'Ada Brook'", "EOSQLExpression: the key path director.name on Movie: the relationship director leads "
                                        "into the model People, whose rows are in another database"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        // Without this branch a null pointer would be passed on as the expected message.
        if (!row.reason) {
            EXPECT_RAISES(translate(environment.group(), "Movie", row.format), NSInvalidArgumentException);
            continue;
        }
        EXPECT_RAISES(translate(environment.group(), "Movie", row.format), NSInvalidArgumentException, row.reason);
    }
}

// Names cannot be bound as values, so they are quoted. That lets a reserved word such as ORDER
// serve as a table name, and a double quote inside a name is doubled so that it does not end the
// identifier early.
TEST(EOSQLExpressionTest, NamesFromTheModelAreQuoted)
{
    EXPECT_EQ("\"ORDER\"", EOSQLExpression::quotedIdentifier(*"ORDER"_ns));
    EXPECT_EQ("\"A\"\"; DROP TABLE x; --\"", EOSQLExpression::quotedIdentifier(*"A\"; DROP TABLE x; --"_ns));
}

TEST(EOSQLExpressionTest, AnInjectedValueFindsNothingAndHarmsNothing)
{
    ModelFixture fixture;
    // Read before any environment opens the database, to compare byte for byte at the end.
    std::string before = fileContents(fixture.databasePath("Movies"));
    {
        // The inner block destroys the environment before the file is read again.
        FetchEnvironment environment(fixture, {"Movies"});
        // After unescaping, the second value is x' OR '1'='1, which would match every row if it
        // were pasted into the statement. Bound, it is merely a title that no movie has.
        for (const char* format : {"title = '\\'; DROP TABLE x; --'", "title = 'x\\' OR \\'1\\'=\\'1'",
                                   "title like '*\\'; DELETE FROM MOVIE; --'", "studio.name caseInsensitiveLike '%\\' OR 1=1 --'"}) {
            SCOPED_TRACE(format);
            EXPECT_EQ(0u, environment.fetch("Movie", format)->count());
        }
        // The table still has its five movies, so the zeros above mean that nothing matched, not
        // that there was nothing to match.
        EXPECT_EQ(5u, environment.fetch("Movie")->count());
    }
    EXPECT_EQ(before, fileContents(fixture.databasePath("Movies")));
}

// Runs each format twice, once as SQL and once in memory over all records of the entity, and holds
// both to the same list of names. Whoever changes the comparison rules on one side has to change
// the other as well.
TEST(EOSQLExpressionTest, TheDatabaseAgreesWithTheInMemoryEvaluation)
{
    ModelFixture fixture;
    FetchEnvironment environment(fixture, {"Movies", "People", "Awkward"});
    const struct {
        const char* entity;
        const char* format;
        const char* names; // the key "title" for movies, "name" for studios
    } rows[] = {
        {"Movie", "year >= 1999", "Dawn, Dusk, Salt & Pepper, Orphan Reel"},
        {"Movie", "year > '2000'", "Dusk, Salt & Pepper, Orphan Reel"},
        {"Movie", "not year < 2000", "Dusk, Salt & Pepper, Orphan Reel"},
        {"Movie", "released = nil", "Salt & Pepper"},
        {"Movie", "released <> nil and not released > '2000-01-01'", "Dawn, Tide"},
        {"Movie", "rating >= 7 and rating <= 10", "Dawn, Tide"},
        {"Movie", "not rating = 8", "Dawn, Dusk, Salt & Pepper, Orphan Reel"},
        {"Movie", "rating = 'unrated'", "Orphan Reel"},
        {"Movie", "title like 'D*'", "Dawn, Dusk"},
        {"Movie", "title like 'd*'", ""},
        {"Movie", "title caseInsensitiveLike 'd*'", "Dawn, Dusk"},
        {"Movie", "title like '* & *'", "Salt & Pepper"},
        {"Movie", "title like '?i?e'", "Tide"},
        {"Movie", "studio.name = 'Lumen Pictures'", "Dawn, Dusk"},
        {"Movie", "studio.name = nil", "Orphan Reel"},
        {"Movie", "not studio.name = 'Lumen Pictures'", "Tide, Salt & Pepper, Orphan Reel"},
        {"Movie", "studio.name = 'Lumen Pictures' or studio.budget < 1000000", "Dawn, Dusk, Tide, Salt & Pepper"},
        {"Movie", "studio.movies.title = 'Dawn'", "Dawn, Dusk"},
        {"Studio", "movies.title = 'Tide'", "Harbor Films"},
        {"Studio", "not movies.title = 'Tide'", "Lumen Pictures, Quiet Reel"},
        {"Studio", "movies.year > 2000", "Lumen Pictures, Harbor Films"},
        {"Studio", "movies.released = nil", "Harbor Films"},
        {"Studio", "movies.studio.budget = nil", ""},
        {"Studio", "budget > 1000000 or budget = nil", "Lumen Pictures, Quiet Reel"},
        // Dates stored as ISO text of another precision, and as seconds since 1970.
        {"Sample", "ordered >= '2026-02-03T00:00:00Z'", "émile, 😀, x😀"},
        {"Sample", "ordered < '2026-02-03'", "Émile Zola"},
        {"Sample", "stamp >= '2026-02-03T00:00:00Z'", "émile, 😀, ÉMILE"},
        {"Sample", "stamp < '2026-02-03'", "Émile Zola"},
        // Numbers in a TEXT column compare by value; text that is no number is no value.
        {"Sample", "code < 20", "émile"},
        {"Sample", "code >= 20", "Émile Zola, 😀"},
        {"Sample", "not code < 20", "Émile Zola, 😀, x😀, ÉMILE"},
        // An untyped column: text compares with a number only when it reads as one.
        {"Sample", "raw > 4", "émile, x😀"},
        {"Sample", "raw = '5'", "émile"},
        // Case folds beyond ASCII; numbers match patterns by their text.
        {"Sample", "name caseInsensitiveLike 'émile*'", "Émile Zola, émile, ÉMILE"},
        {"Sample", "price like '500'", "Émile Zola, 😀"},
        // "?" is one character, also beyond the 16-bit plane.
        {"Sample", "name like '?'", "😀"},
        {"Sample", "name like '?\?'", "x😀"},
        {"Sample", "name like '*?😀'", "x😀"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        // The string_view makes this a comparison of text; == on the two char pointers would
        // compare addresses.
        const char* key = std::string_view(row.entity) == "Movie" ? "title" : "name";
        // The database's answer: here the format becomes the WHERE clause.
        Ref<NSArray> fetched = environment.fetch(row.entity, row.format);
        EXPECT_EQ(row.names, valuesForKey(*fetched, key));
        Ref<EOQualifier> qualifier = EOQualifier::qualifierWithQualifierFormat(*NSString::stringWithUTF8String(row.format));
        // The same format over an unfiltered fetch, so the condition is evaluated on the records
        // and not by the database.
        EXPECT_EQ(row.names, valuesForKey(*ql::filteredArrayUsingQualifier(*environment.fetch(row.entity), *qualifier), key));
    }
}

// Guards very wide "or" lists, first with qualifiers built directly and then with one parsed from
// text.
TEST(EOSQLExpressionTest, ThousandsOfAlternativesPickTheRowsTheyPickInMemory)
{
    ModelFixture fixture;
    FetchEnvironment environment(fixture, {"Movies"});
    // Adds 100 movies with the ids 1001 to 1100 and the years 1 to 100, far below the years of the
    // fixture's own movies, so the counts can be worked out by hand.
    fixture.execute("Movies", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                              "INSERT INTO MOVIE (MOVIE_ID, TITLE, YEAR) SELECT 1000 + i, 'Reel ' || i, i FROM n;");
    // Beyond SQLite's expression depth (1,000), and beyond the values one statement may bind.
    const struct {
        const char* entity;
        const char* key;
        std::size_t terms;
        // A step of 3 gives the years 1, 4, 7 and so on; a step of 799999 gives the budgets 1,
        // 800000, 1599999 and so on.
        long long step; // the values are 1, 1 + step, 1 + 2 step, ...
        // The years 1, 4, ... 100 pick 34 of the added movies, and the list runs on to 3598, where
        // it also meets four of the fixture's own, such as 1999 = 1 + 3 * 666. That makes 38.
        std::size_t count;
    } rows[] = {{"Movie", "year", 1200, 3, 38}, {"Studio", "budget", 40000, 799999, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.terms);
        NSArray::Storage alternatives;
        // Builds the comparisons as objects, which spares the parser a text of 40000 terms.
        for (std::size_t i = 0; i < row.terms; ++i)
            alternatives.push_back(make<EOKeyValueQualifier>(NSString::stringWithUTF8String(row.key), EOQualifierOperator::Equal,
                                                             NSNumber::numberWithLongLong(1 + row.step * static_cast<long long>(i))));
        // The storage is moved into the array, so alternatives must not be used after this line.
        auto qualifier = make<EOOrQualifier>(make<NSArray>(std::move(alternatives)));
        auto fetchSpecification = make<EOFetchSpecification>(NSString::stringWithUTF8String(row.entity), qualifier, nullptr, false, true, nullptr);
        // Goes through the editing context because the environment's own fetch takes a format, not
        // a finished qualifier.
        Ref<NSArray> fetched = environment.editingContext().objectsWithFetchSpecification(*fetchSpecification);
        Ref<NSArray> all = environment.fetch(row.entity);
        // Compares the key's values in order, so a row that is missing, doubled or out of place on
        // either side shows up.
        EXPECT_EQ(valuesForKey(*ql::filteredArrayUsingQualifier(*all, *qualifier), row.key), valuesForKey(*fetched, row.key));
        // Agreement alone would also hold if both sides found nothing; the fixed count rules that
        // out.
        EXPECT_EQ(row.count, fetched->count());
    }
    // The list is wide but not deep, so it stays clear of the parser's nesting limit although it
    // has 1500 terms.
    std::string format = "year = 1";
    for (int i = 2; i <= 1500; ++i)
        format += " or year = " + std::to_string(i);
    // The terms cover the years 1 to 1500, and only the 100 added movies fall in that range.
    EXPECT_EQ(100u, environment.fetch("Movie", format)->count());
}

// A column can exist in the table and still not be a property of its records. SQL could compare it
// without trouble, so the translation has to refuse it, or the two ways of evaluating would
// disagree.
TEST(EOSQLExpressionTest, KeysRecordsDoNotAnswerRaiseInSQLAsInMemory)
{
    ModelFixture fixture;
    FetchEnvironment environment(fixture, {"Movies", "Awkward"});
    const struct {
        const char* entity;
        const char* format;
        // The third row reaches the key through a relationship: the check is made against Studio,
        // where the path ends, while the message still names Movie, where it starts.
        const char* reason;
    } rows[] = {
        {"Sample", "secret = 1",
         "EOSQLExpression: the key path secret on Sample: secret is not a class property of Sample: its records do not answer it"},
        {"Studio", "studioID = 1",
         "EOSQLExpression: the key path studioID on Studio: studioID is not a class property of Studio: its records do not "
         "answer it"},
        {"Movie", "studio.studioID > 0",
         "EOSQLExpression: the key path studio.studioID on Movie: studioID is not a class property of Studio: its records do "
         "not answer it"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        // The refusal comes from building the SQL, hence an invalid argument with the full path in
        // its message.
        EXPECT_RAISES(environment.fetch(row.entity, row.format), NSInvalidArgumentException, row.reason);
        Ref<EOQualifier> qualifier = EOQualifier::qualifierWithQualifierFormat(*NSString::stringWithUTF8String(row.format));
        // In memory the record itself refuses the key, so the exception class differs. This half
        // depends on the entity having records: filtering an empty array would ask nobody for the
        // key.
        EXPECT_RAISES(ql::filteredArrayUsingQualifier(*environment.fetch(row.entity), *qualifier), NSUnknownKeyException);
    }
}
