/*
 * Checks a rectangle whose corner radius decides its path: without a visible radius it hands out
 * the shared unit rectangle, otherwise it builds a rounded outline around its own centre. The same
 * radius is also followed through undo, animation, locking and the archive, where tiny values are
 * dropped.
 */
#include "engine/model/QLRect.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLPath.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <vector>

namespace {

std::vector<int> elementTypes(const QLPath& path)
{
    // Copies the raw element array into a vector, which compares by content.
    return std::vector<int>(path.elementTypes(), path.elementTypes() + path.elementCount());
}

Ref<NSDictionary> recordOf(NSObject& object)
{
    Ref<NSDictionary> top = QLArchiver::archiver()->dictionaryForObject(&object);
    return ref_cast<NSDictionary>(top->objectForKey("Root"));
}

} // namespace

TEST(QLRectTest, NewRectDrawsItsStrokeWithSquareCorners)
{
    Ref<QLRect> rect = make<QLRect>();
    EXPECT_TRUE(rect->drawsStroke());
    EXPECT_FALSE(rect->drawsFill());
    EXPECT_EQ(0, rect->radius());
    EXPECT_EQ(QLPath::unitRectPath(), rect->path());
}

TEST(QLRectTest, RadiusBeyondHalfTheHeightLeavesNoStraightSides)
{
    Ref<QLRect> rect = make<QLRect>();
    rect->setBounds(NSMakeRect(0, 0, 100, 40));
    // The radius is limited per axis: half the width is 50, so 30 stays, while half the height is
    // 20 and cuts it to 20. The corners become elliptical and meet halfway up the left and right
    // sides.
    rect->setRadius(30);
    Ref<QLPath> path = rect->path();
    // rx 30, ry 20: move, top-left corner, top edge, two right corners, bottom edge, last corner.
    EXPECT_EQ((std::vector<int> {QLMoveToElement, QLCurveToElement, QLLineToElement, QLCurveToElement,
                                 QLCurveToElement, QLLineToElement, QLCurveToElement, QLClosePathElement}),
              elementTypes(*path));
    // A curve element has three points, two control points and the end; a move or a line fills
    // just the first.
    NSPoint points[3];
    path->elementTypeAtIndexAssociatedPoints(0, points);
    // With no straight side left, the outline starts where the two left corners meet, at half the
    // height.
    EXPECT_POINT_NEAR(NSMakePoint(-50, 0), points[0]);
    path->elementTypeAtIndexAssociatedPoints(1, points);
    // The control points lie 0.5523 of the radius along each tangent: 0.5523 * 20 = 11.046 above
    // the start, and 30 * (1 - 0.5523) = 13.431 in from the left edge.
    EXPECT_POINT_NEAR(NSMakePoint(-50, 0.5523f * 20), points[0]);
    EXPECT_POINT_NEAR(NSMakePoint(-50 + 30 * (1 - 0.5523f), 20), points[1]);
    EXPECT_POINT_NEAR(NSMakePoint(-20, 20), points[2]);
    path->elementTypeAtIndexAssociatedPoints(2, points);
    // The top edge spans what the corners leave of the width, 100 - 2 * 30 = 40, from -20 to 20.
    EXPECT_POINT_NEAR(NSMakePoint(20, 20), points[0]);
    path->elementTypeAtIndexAssociatedPoints(5, points);
    EXPECT_POINT_NEAR(NSMakePoint(-20, -20), points[0]);
    EXPECT_RECT_NEAR(NSMakeRect(-50, -20, 100, 40), path->bounds());
}

TEST(QLRectTest, RadiusThresholdsForArchiveAndDrawing)
{
    struct Row {
        float radius;
        bool archived;
        bool rounded;
    };
    // The two cutoffs differ: archiving starts somewhere between 0.000005 and 0.00005, drawing
    // round corners between 0.00005 and 0.5. A radius of 0.00005 is therefore kept in the record
    // but drawn square.
    const Row rows[] = {{0.00005f, true, false}, {0.000005f, false, false}, {0.5f, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.radius);
        Ref<QLRect> rect = make<QLRect>();
        rect->setRadius(row.radius);
        EXPECT_EQ(row.archived, static_cast<bool>(recordOf(*rect)->objectForKey("Radius")));
        // Compares references: a square rectangle returns the shared unit path itself.
        EXPECT_EQ(row.rounded, rect->path() != QLPath::unitRectPath());
    }
}

TEST(QLRectTest, RadiusIsRecordedAndIgnoredWhenLocked)
{
    TestUndoRecorder undo;
    TestAnimationRecorder animation;
    Ref<QLRect> rect = make<QLRect>();
    rect->setRadius(4);
    EXPECT_EQ((std::vector<std::string> {"setRadius:"}), undo.selectorNames());
    EXPECT_EQ((std::vector<std::string> {"setRadius:"}), animation.selectorNames());
    undo.undoAll();
    EXPECT_EQ(0, rect->radius());
    // Locking comes after the undo, which needs setRadius: to take effect. On a locked rectangle
    // the setter leaves the radius alone without raising.
    rect->setLocked(true);
    rect->setRadius(9);
    EXPECT_EQ(0, rect->radius());
}

TEST(QLRectTest, RadiusSurvivesTheArchive)
{
    Ref<QLRect> rect = make<QLRect>();
    rect->setRadius(7.5f);
    Ref<QLArchiver> archiver = QLArchiver::archiver();
    Ref<QLRect> read = ref_cast<QLRect>(archiver->readObjectFromData(*QLArchiver::archiver()->dataForObject(rect.get())));
    ASSERT_TRUE(read);
    EXPECT_EQ(7.5f, read->radius());
    EXPECT_TRUE(read->drawsStroke());
}
