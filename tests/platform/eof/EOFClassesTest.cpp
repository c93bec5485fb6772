/*
 * Looks the Enterprise-Objects classes up by name and questions a fetched record through selectors
 * and keys alone. The lookups rely on the classes having been registered before the first test,
 * which the global environment in the shared test support does.
 */
#include "platform/eof/EOFClasses.h"

#include "platform/eof/EOGenericRecord.h"
#include "tests/platform/eof/EOFTestSupport.h"

TEST(EOFClassesTest, EveryClassIsFoundByName)
{
    for (const char* name : {"EOAndQualifier", "EOAttribute", "EODatabaseContext", "EODatabaseDataSource", "EOEditingContext",
                             "EOEntity", "EOFetchSpecification", "EOGenericRecord", "EOJoin", "EOKeyComparisonQualifier",
                             "EOKeyValueQualifier", "EOModel", "EOModelGroup", "EONotQualifier", "EOObjectStore",
                             "EOObjectStoreCoordinator", "EOOrQualifier", "EOProperty", "EOQualifier", "EORelationship",
                             "EOSQLExpression"}) {
        SCOPED_TRACE(name);
        Class* record = NSClassFromString(name);
        // Ends the test at the first unknown name, because the next line goes through the pointer;
        // the trace above says which name failed.
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(name, record->name());
    }
}

TEST(EOFClassesTest, RecordsAnswerTheirEntityNameAsTheEngineAsks)
{
    // The engine's kind-of test and its entity name of a data object, all by name.
    ModelFixture fixture;
    FetchEnvironment environment(fixture, {"Movies"});
    Ref<NSObject> movie = environment.fetch("Movie")->objectAtIndex(0);
    EXPECT_TRUE(movie->isKindOfClass(NSClassFromString("EOGenericRecord")));
    EXPECT_FALSE("text"_ns->isKindOfClass(NSClassFromString("EOGenericRecord")));
    ASSERT_TRUE(movie->respondsToSelector(SEL("entity")));
    Ref<NSObject> entity = movie->performSelector(SEL("entity")).objectValue();
    // Both halves must hold before the name is asked for, once by selector and once by key, two
    // routes that have to give the same answer.
    ASSERT_TRUE(entity && entity->respondsToSelector(SEL("name")));
    EXPECT_EQ("Movie", entity->performSelector(SEL("name")).objectValue()->description()->UTF8String());
    EXPECT_EQ("Movie", entity->valueForKey("name")->description()->UTF8String());
}
