// The line tool's axis lock, and how lines answer hits and handle drags.
#include "tests/designer/tools/ToolsFixture.h"

#include "designer/tools/QLLine+Tools.h"

#include "engine/model/QLLine.h"

#include "platform/foundation/NSArray.h"

#include <vector>

namespace {

// A line of the given signed size centred on the origin of a page at (300, 300).
Ref<QLLine> lineOfSize(QLShape& parent, float width, float height, float lineWidth = 1)
{
    Ref<QLLine> line = make<QLLine>();
    // Width and height may be negative, and their signs give the direction from start to end. A
    // size of (100, -50) puts the start at (250, 325) and the end at (350, 275).
    line->setBoundsInParentCoords(NSMakeRect(300 - width / 2, 300 - height / 2, width, height));
    line->setLineWidth(lineWidth);
    parent.addChild(line);
    return line;
}

} // namespace

TEST_F(ToolsTest, TheLineToolLocksToAnAxisUntilTheDragStrays20Units)
{
    struct Row {
        const char* name;
        std::vector<NSPoint> drag;
        NSSize size;
    };
    // The lock holds while the stray from the axis is under 20: 15 up gives height 0, and 20 up
    // already gives height 20. Once the lock is broken it does not come back in the same drag, so
    // returning to 10 up keeps the 10. At (15, 15) both axes would qualify and the vertical one
    // wins, leaving width 0.
    const Row rows[] = {
        {"15 up stays level", {{100, 100}, {200, 115}}, {100, 0}},
        {"20 up is free", {{100, 100}, {200, 120}}, {100, 20}},
        {"once free, stays free", {{100, 100}, {200, 120}, {200, 110}}, {100, 10}},
        {"a diagonal tries the vertical lock first", {{100, 100}, {115, 115}}, {0, 15}},
        {"left and down keeps its signs", {{100, 100}, {40, 70}}, {-60, -30}},
        {"left and a little down stays level", {{100, 100}, {40, 90}}, {-60, 0}},
    };
    documentView();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pickTool("QLLine");
        // The lines of earlier rows stay on the page, so the count is compared with the one just
        // before the drag.
        std::size_t before = view->mainShape()->children()->count();
        // The points are written out for each call, so a row must hold two or three of them; a
        // fourth would be left out of the drag.
        if (row.drag.size() == 2)
            drag({row.drag[0], row.drag[1]});
        else
            drag({row.drag[0], row.drag[1], row.drag[2]});
        ASSERT_EQ(before + 1, view->mainShape()->children()->count());
        // The cast relies on the new line being the last child, which the count above makes sure
        // was added.
        auto& line = static_cast<QLLine&>(*view->mainShape()->children()->lastObject());
        EXPECT_FLOAT_EQ(row.size.width, line.width());
        EXPECT_FLOAT_EQ(row.size.height, line.height());
        // The line starts where the drag started.
        EXPECT_TRUE(NSEqualPoints(row.drag[0], line.convertPointToShape(line.centerPointForHandleAtIndexIsSuperSelected(0, false),
                                                                       view->mainShape())));
    }
}

TEST_F(ToolsTest, ALineIsHitNearItsSegmentOnly)
{
    documentView();
    // The rising line climbs 1 for every 2 across, so a point 3 above it is about 2.7 away and
    // hits, while 6 above is about 5.4 away and misses. For the thick line, 8 above is about 7.2
    // away, inside half its width of 20.
    Ref<QLLine> rising = lineOfSize(*view->mainShape(), 100, 50);
    Ref<QLLine> falling = lineOfSize(*view->mainShape(), 100, -50);
    Ref<QLLine> upright = lineOfSize(*view->mainShape(), 0, 100);
    Ref<QLLine> thick = lineOfSize(*view->mainShape(), 100, 50, 20);
    struct Row {
        const char* name;
        QLLine* line;
        NSPoint point;
        bool hit;
    };
    // Points in the lines' own coordinates, where each runs through the origin.
    const Row rows[] = {
        {"on it", rising.get(), {0, 0}, true},
        {"3 above", rising.get(), {0, 3}, true},
        {"6 above", rising.get(), {0, 6}, false},
        {"beside its start", rising.get(), {-52, -23}, true},
        {"on the line beyond its start", rising.get(), {-54, -27}, false},
        {"on the line beyond its end", rising.get(), {54, 27}, false},
        {"falling, on it", falling.get(), {-40, 20}, true},
        {"falling, across", falling.get(), {-40, -20}, false},
        {"upright, 3 beside", upright.get(), {3, 10}, true},
        {"upright, 5 beside", upright.get(), {5, 10}, false},
        {"thick, 8 above", thick.get(), {0, 8}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.hit, row.line->isHitByPoint(row.point));
    }
    EXPECT_TRUE(rising->isHitByRect(NSMakeRect(-10, -10, 20, 20)));
    // This rectangle lies within the line's bounding box, but for x from -40 to -30 the line runs
    // at y from -20 to -15, well below it. Overlapping boxes are therefore not enough for a hit.
    EXPECT_FALSE(rising->isHitByRect(NSMakeRect(-40, 5, 10, 10)));
}

TEST_F(ToolsTest, ALineHasAHandleAtEachEndAndAnEndFollowsTheMouse)
{
    documentView();
    Ref<QLLine> line = lineOfSize(*view->mainShape(), 100, 50);
    EXPECT_EQ(2, line->handleCount());
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(-50, -25), line->centerPointForHandleAtIndexIsSuperSelected(0, false)));
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(50, 25), line->centerPointForHandleAtIndexIsSuperSelected(1, false)));
    // Handle 0 dragged past the other end: the line turns round it, signs and all.
    view->selectShape(line.get());
    // The press at (250, 275) is exactly on handle 0, since the line is centred on (300, 300) with
    // size 100 by 50.
    drag({{250, 275}, {300, 320}, {400, 375}});
    // The other end stays at (350, 325), so the size becomes 350 - 400 = -50 by 325 - 375 = -50.
    EXPECT_FLOAT_EQ(-50, line->width());
    EXPECT_FLOAT_EQ(-50, line->height());
    NSPoint start = line->convertPointToShape(line->centerPointForHandleAtIndexIsSuperSelected(0, false), view->mainShape());
    NSPoint end = line->convertPointToShape(line->centerPointForHandleAtIndexIsSuperSelected(1, false), view->mainShape());
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(400, 375), start)) << start.x << " " << start.y;
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(350, 325), end)) << end.x << " " << end.y;
    // A single undo takes back the whole drag, both of its moves included.
    undo();
    EXPECT_FLOAT_EQ(100, line->width());
    EXPECT_FLOAT_EQ(50, line->height());
}
