/*
 * Checks that a new oval has its stroke on, hands out the shared unit oval as its path and leaves
 * no undo entries.
 */
#include "engine/model/QLOval.h"

#include "engine/graphics/QLPath.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

TEST(QLOvalTest, OvalIsTheUnitOvalWithItsStroke)
{
    Ref<QLOval> oval = make<QLOval>();
    EXPECT_TRUE(oval->drawsStroke());
    EXPECT_EQ(QLPath::unitOvalPath(), oval->path());
}

TEST(QLOvalTest, NewOvalRecordsNothing)
{
    TestUndoRecorder undo;
    make<QLOval>();
    EXPECT_TRUE(undo.messages().empty());
}
