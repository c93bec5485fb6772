/*
 * Checks hit testing of a single shape by a point, and of a group's children by a point or a
 * rectangle. Shapes without width or height must still be reachable, and a child is tested in its
 * own rotated coordinates, the last added child first.
 */
#include "engine/model/QLShape.h"

#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

TEST(QLShapeHitTest, LinesAndPointsCanBeHit)
{
    struct Row {
        const char* label;
        NSSize size;
        NSPoint point;
        bool hit;
    };
    // A size of zero counts as 1, reaching from 0 to 1, so a horizontal line is hit at y = 0.5 but
    // not at -0.5. The lower edge belongs to the shape and the upper does not: for the 10 x 10
    // rectangle y = -5 hits and x = 5 misses.
    const Row rows[] = {
        {"horizontal line, above", {40, 0}, {0, 0.5f}, true},
        {"horizontal line, below", {40, 0}, {0, -0.5f}, false},
        {"horizontal line, its end", {40, 0}, {20, 0}, false},
        {"flipped line", {-40, 0}, {-19.5f, 0.2f}, true},
        {"vertical line", {0, 30}, {0.5f, -14}, true},
        {"vertical line, left of it", {0, 30}, {-0.1f, 0}, false},
        {"point", {0, 0}, {0.9f, 0.9f}, true},
        {"point, outside", {0, 0}, {1, 0}, false},
        {"rectangle keeps its size", {10, 10}, {5, 0}, false},
        {"rectangle inside", {10, 10}, {4.9f, -5}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Ref<QLShape> shape = shapeWithFrame(0, 0, row.size.width, row.size.height);
        EXPECT_EQ(row.hit, shape->isHitByPoint(row.point));
    }
}

TEST(QLShapeHitTest, TheTopmostChildIsHitInItsOwnCoordinates)
{
    Ref<QLShape> group = QLShape::shape();
    Ref<QLShape> below = named(shapeWithFrame(0, 0, 40, 40), "below");
    Ref<QLShape> above = named(shapeWithFrame(15, 0, 10, 10), "above");
    above->setRoll(45);
    group->addChild(below);
    group->addChild(above);
    EXPECT_EQ(above, group->childHitByPoint(NSMakePoint(15, 6)));
    // The offset (4, 4.5) would lie inside the unrotated square, but turned by 45 degrees it is
    // about 6 along one local axis, beyond the half width of 5.
    EXPECT_EQ(below, group->childHitByPoint(NSMakePoint(19, 4.5f)));
    EXPECT_EQ(nullptr, group->childHitByPoint(NSMakePoint(100, 0)));
}

TEST(QLShapeHitTest, AnEmptyRectangleStillSelectsChildren)
{
    Ref<QLShape> group = QLShape::shape();
    group->addChild(named(shapeWithFrame(0, 0, 10, 10), "left"));
    group->addChild(named(shapeWithFrame(50, 0, 10, 10), "right"));
    group->addChild(named(shapeWithFrame(50, 40, 20, 0), "line"));
    EXPECT_EQ((std::vector<std::string> {"left"}), namesOf(group->childrenHitByRect(NSMakeRect(-2, 0, 0, 3)).get()));
    EXPECT_EQ((std::vector<std::string> {"right", "line"}),
              namesOf(group->childrenHitByRect(NSMakeRect(48, -10, 4, 60)).get()));
}
