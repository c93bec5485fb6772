/*
 * Checks a shape that owns a free outline: it starts empty, is set from a path, and must be
 * duplicated on copying and kept by the archive. The triangle helper supplies the outline for the
 * last two.
 */
#include "engine/model/QLPolygon.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLMutablePath.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

Ref<QLMutablePath> triangle()
{
    Ref<QLMutablePath> path = QLPath::path();
    path->moveToPoint(NSMakePoint(0, 0));
    path->lineToPoint(NSMakePoint(10, 0));
    path->lineToPoint(NSMakePoint(5, 8));
    // Closing adds an element of its own, so the triangle has four: a move, two lines and the
    // close.
    path->closePath();
    return path;
}

} // namespace

TEST(QLPolygonTest, NewPolygonDrawsItsFillAndHasAnEmptyOutline)
{
    Ref<QLPolygon> polygon = make<QLPolygon>();
    EXPECT_TRUE(polygon->drawsFill());
    EXPECT_EQ(0, polygon->path()->elementCount());
}

TEST(QLPolygonTest, CopiesNeverShareTheirOutline)
{
    Ref<QLPolygon> polygon = make<QLPolygon>();
    polygon->setPath(triangle());
    Ref<QLPolygon> copy = copyObject(polygon);
    ASSERT_NE(polygon->path(), copy->path());
    // Moving the copy's tip from y = 8 to 20 shows that the point data is separate as well, which
    // differing path references alone would not prove.
    static_ref_cast<QLMutablePath>(copy->path())->setPointAtIndexToPoint(2, NSMakePoint(5, 20));
    EXPECT_POINT_NEAR(NSMakePoint(5, 8), polygon->path()->pointAtIndex(2));
}

TEST(QLPolygonTest, OutlineSurvivesTheArchive)
{
    Ref<QLPolygon> polygon = make<QLPolygon>();
    polygon->setPath(triangle());
    Ref<QLPolygon> read = ref_cast<QLPolygon>(
        QLArchiver::archiver()->readObjectFromData(*QLArchiver::archiver()->dataForObject(polygon.get())));
    ASSERT_TRUE(read);
    ASSERT_EQ(4, read->path()->elementCount());
    EXPECT_POINT_NEAR(NSMakePoint(5, 8), read->path()->pointAtIndex(2));
}
