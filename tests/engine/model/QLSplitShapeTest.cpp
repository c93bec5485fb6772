/*
 * Checks that a QLSplitShape stacks its children downwards with a resize bar below each, and that
 * titles stay tied to the right child. Titles are looked up in both directions, then followed
 * through removal, both kinds of copy and an archive round trip.
 */
#include "engine/model/QLSplitShape.h"

#include "engine/archive/QLArchiver.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

Ref<QLShape> shapeOfHeight(float height)
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setWidth(40);
    shape->setHeight(height);
    return shape;
}

} // namespace

TEST(QLSplitShapeTest, ChildrenStackFromTheTopEdgeWithABarUnderEach)
{
    Ref<QLSplitShape> split = make<QLSplitShape>();
    split->setWidth(100);
    split->setHeight(200);
    split->addChildWithTitle(shapeOfHeight(50), "first"_ns);
    split->addChild(shapeOfHeight(30));
    // The top edge is at 200 / 2 = 100, so a child 50 high is centred at 75 and ends at 50. Its
    // bar takes 16, down to 34, and the next child, 30 high, is centred at 34 - 15 = 19.
    EXPECT_FLOAT_EQ(75, split->childAtIndex(0).translationY());
    EXPECT_FLOAT_EQ(19, split->childAtIndex(1).translationY());
    EXPECT_FLOAT_EQ(0, split->childAtIndex(1).translationX());
    // Children take the split shape's width.
    EXPECT_FLOAT_EQ(100, split->childAtIndex(0).width());
    EXPECT_RECT_NEAR(NSMakeRect(-50, 34, 100, 16), split->resizeBarBoundsForChildAtIndex(0));
    EXPECT_RECT_NEAR(NSMakeRect(-50, -12, 100, 16), split->resizeBarBoundsForChildAtIndex(1));
    // The second bar spans -12 to 4 and so contains -5, while 60 lies inside the first child.
    EXPECT_EQ(1, split->resizeBarAtPoint(NSMakePoint(0, -5)));
    EXPECT_EQ(QLShape::noHandle, split->resizeBarAtPoint(NSMakePoint(0, 60)));
}

TEST(QLSplitShapeTest, TitlesFollowTheirChildrenThroughRemovalAndCopies)
{
    Ref<QLSplitShape> split = make<QLSplitShape>();
    split->setHeight(200);
    Ref<QLShape> row = shapeOfHeight(20);
    split->addChildWithTitle(row, "Total"_ns);
    EXPECT_EQ(row, split->childWithTitle("Total"_ns.get()));
    EXPECT_TRUE(split->titleForChild(*row)->isEqualToString("Total"));

    Ref<QLSplitShape> deep = static_ref_cast<QLSplitShape>(split->copyDeep());
    Ref<QLShape> copiedRow = deep->childWithTitle("Total"_ns.get());
    ASSERT_TRUE(copiedRow);
    EXPECT_NE(row, copiedRow);
    EXPECT_EQ(&deep->childAtIndex(0), copiedRow.get());
    Ref<QLSplitShape> shallow = static_ref_cast<QLSplitShape>(split->copy());
    EXPECT_NE(split->titleDict(), shallow->titleDict());

    split->removeChild(row);
    EXPECT_FALSE(split->childWithTitle("Total"_ns.get()));
    // The copy has its own title dictionary, so removing the child from the original leaves the
    // copy's title in place.
    EXPECT_TRUE(shallow->childWithTitle("Total"_ns.get()));
}

TEST(QLSplitShapeTest, TitlesReadBackOnlyForChildren)
{
    Ref<QLSplitShape> split = make<QLSplitShape>();
    split->setHeight(100);
    split->addChildWithTitle(shapeOfHeight(20), "Total"_ns);
    Ref<NSData> data = QLArchiver::archiver()->dataForObject(split.get());
    Ref<QLSplitShape> read = ref_cast<QLSplitShape>(QLArchiver::archiver()->readObjectFromData(*data));
    ASSERT_TRUE(read);
    ASSERT_EQ(1u, read->childCount());
    // The title must lead to the very child that was read, not to a second copy of it.
    EXPECT_EQ(&read->childAtIndex(0), read->childWithTitle("Total"_ns.get()).get());
}
