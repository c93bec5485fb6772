/*
 * Checks that a line is a diagonal of its frame, with the sign of the height choosing which one,
 * and that it keeps its stroke on and its fill off whatever the setters or the archive say.
 */
#include "engine/model/QLLine.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLPath.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

TEST(QLLineTest, FlippedHeightSelectsTheOtherDiagonal)
{
    Ref<QLLine> line = make<QLLine>();
    line->setWidth(10);
    line->setHeight(-5);
    Ref<QLPath> path = line->path();
    ASSERT_EQ(2, path->pointCount());
    // The path runs from (-width / 2, -height / 2) to (width / 2, height / 2), so a height of -5
    // starts it at y = 2.5.
    EXPECT_POINT_NEAR(NSMakePoint(-5, 2.5f), path->pointAtIndex(0));
    EXPECT_POINT_NEAR(NSMakePoint(5, -2.5f), path->pointAtIndex(1));
}

TEST(QLLineTest, LineAlwaysDrawsItsStrokeAndNeverAFill)
{
    Ref<QLLine> line = make<QLLine>();
    EXPECT_EQ(1, line->lineWidth());
    // Both setters are given the value a line does not accept, and neither has an effect.
    line->setDrawsFill(true);
    line->setDrawsStroke(false);
    EXPECT_FALSE(line->drawsFill());
    EXPECT_TRUE(line->drawsStroke());
    Ref<QLShape> read = ref_cast<QLShape>(
        QLArchiver::archiver()->readObjectFromData(*QLArchiver::archiver()->dataForObject(line.get())));
    ASSERT_TRUE(ref_cast<QLLine>(read));
    EXPECT_FALSE(read->drawsFill());
    EXPECT_TRUE(read->drawsStroke());
}

TEST(QLLineTest, NewShapesRecordNothing)
{
    TestUndoRecorder undo;
    make<QLLine>();
    EXPECT_TRUE(undo.messages().empty());
}
