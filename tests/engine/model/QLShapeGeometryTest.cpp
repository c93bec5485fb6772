/*
 * Checks the geometry of shapes and the tree they form: bounds and handles, hit testing, paths and
 * conversions between shapes, adding and removing children, and sizing. Helpers build shapes from
 * a centre and a signed size, give them names and turn arrays of shapes into lists of names that
 * can be compared. Two fixtures supply a small tree with a rotation and a scale in it, and a group
 * with one child. A test builds its own shapes, but the switch for bounds notifications and the
 * undo recording reach beyond a single shape.
 */
#include "engine/model/QLShape.h"

#include "engine/graphics/QLTransform.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The translation places the centre, as the bounds lie around the shape's own origin: a size of 20
// x 10 at (0, 0) covers -10 to 10 and -5 to 5. Negative sizes are passed on as they are, which is
// how the tests make flipped shapes.
Ref<QLShape> shapeWithFrame(float translationX, float translationY, float width, float height)
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setTranslationX(translationX);
    shape->setTranslationY(translationY);
    shape->setWidth(width);
    shape->setHeight(height);
    return shape;
}

// Hands back the shape it was given, so it can be wrapped around the creation of a shape in an
// initializer or an argument.
Ref<QLShape> named(Ref<QLShape> shape, std::string_view name)
{
    shape->setName(NSString::stringWithUTF8String(name));
    return shape;
}

// A null array gives the same empty list as an array without elements, so a test for a missing
// path compares with nullptr directly. The elements must be shapes with a name, since the cast is
// unchecked and the name is dereferenced.
std::vector<std::string> namesOf(const NSArray* shapes)
{
    std::vector<std::string> names;
    if (!shapes)
        return names;
    for (const Ref<NSObject>& shape : *shapes)
        names.push_back(static_cast<QLShape&>(*shape).name()->UTF8String());
    return names;
}

// root ─┬─ a ── a1
//       └─ b ── b1
struct Tree {
    Ref<QLShape> root = named(QLShape::shape(), "root");
    Ref<QLShape> a = named(shapeWithFrame(10, 20, 40, 40), "a");
    Ref<QLShape> a1 = named(shapeWithFrame(5, 0, 10, 10), "a1");
    Ref<QLShape> b = named(shapeWithFrame(-30, 0, 20, 20), "b");
    Ref<QLShape> b1 = named(shapeWithFrame(0, 3, 4, 4), "b1");

    // The shapes exist before this body runs, which only links them. The turn of a and the uneven
    // scale of b1 make the steps between a1 and b1 depend on their order, so a conversion that
    // multiplied them the wrong way round would show.
    Tree()
    {
        root->addChild(a);
        root->addChild(b);
        a->addChild(a1);
        b->addChild(b1);
        a->setRoll(30);
        b1->setScaleX(2);
    }
};

// A group 100 x 50 centred on its origin holding a child 30 wide whose left edge is 10 from
// the group's.
struct Group {
    Ref<QLShape> group = shapeWithFrame(0, 0, 100, 50);
    // Along x the child covers -40 to -10 within -50 to 50, which leaves 60 on its right. Along y
    // the margins are 20 each. The expected numbers of the deep sizing tests rest on these values.
    Ref<QLShape> child = shapeWithFrame(-25, 0, 30, 10);

    Group() { group->addChild(child); }
};

} // namespace

// Bounds and handles

TEST(QLShapeGeometryTest, FlippedShapeHasPositiveBoundsAndSwappedHandles)
{
    struct Row {
        float width;
        float height;
        int handle;
        NSPoint expected;
    };
    // The handle's offset is half the signed size. For -20 x -10, handle 0 is at (10, 5), where
    // handle 3 of an unflipped shape lies. For 20 x -10, handle 6 is at y = 5, since it belongs to
    // minus half the height. Index 8 is the centre.
    const Row rows[] = {
        {20, 10, 0, {-10, -5}}, {20, 10, 3, {10, 5}}, {20, 10, 4, {-10, 0}}, {20, 10, 7, {0, 5}},
        {-20, 10, 0, {10, -5}}, {-20, 10, 1, {-10, -5}}, {-20, 10, 4, {10, 0}}, {-20, 10, 5, {-10, 0}},
        {-20, -10, 0, {10, 5}}, {-20, -10, 3, {-10, -5}}, {20, -10, 6, {0, 5}}, {20, 10, 8, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height) + " handle "
                     + std::to_string(row.handle));
        Ref<QLShape> shape = shapeWithFrame(0, 0, row.width, row.height);
        EXPECT_EQ(NSMakeRect(-10, -5, 20, 10), shape->bounds());
        EXPECT_POINT_NEAR(row.expected, shape->centerPointForHandleAtIndexIsSuperSelected(row.handle, false));
    }
}

TEST(QLShapeGeometryTest, SuperSelectedHandlesSitSixFurtherOutAlongTheSigns)
{
    // One negative and one positive size show that the extra distance follows the sign: handle 0
    // goes from (10, -5) to (13, -8), and handle 3 from (-10, 5) to (-13, 8).
    Ref<QLShape> shape = shapeWithFrame(0, 0, -20, 10);
    EXPECT_POINT_NEAR(NSMakePoint(13, -8), shape->centerPointForHandleAtIndexIsSuperSelected(0, true));
    EXPECT_POINT_NEAR(NSMakePoint(-13, 8), shape->centerPointForHandleAtIndexIsSuperSelected(3, true));
}

TEST(QLShapeGeometryTest, HandleRectanglesAreWorldSquaresAtTruncatedCentres)
{
    // The fractions make the truncation visible. The plain handle 0 has its centre at (90.7,
    // 45.2), cut to (90, 45), and the super-selected one at (87.7, 42.2), cut to (87, 42). Their
    // squares have sides of 6 and 4.
    Ref<QLShape> shape = shapeWithFrame(100.7f, 50.2f, 20, 10);
    EXPECT_EQ(NSMakeRect(87, 42, 6, 6), shape->handleRectForHandleAtIndexIsSuperSelected(0, false));
    EXPECT_EQ(NSMakeRect(85, 40, 4, 4), shape->handleRectForHandleAtIndexIsSuperSelected(0, true));
    EXPECT_EQ(0, shape->indexOfHandleAtPointIsSuperSelected(NSMakePoint(88, 43), false));
    // Handle 7 is the middle of the upper edge, at (100.7, 55.2). After truncation its square
    // covers 97 to 103 and 52 to 58.
    EXPECT_EQ(7, shape->indexOfHandleAtPointIsSuperSelected(NSMakePoint(100, 55), false));
    EXPECT_EQ(QLShape::noHandle, shape->indexOfHandleAtPointIsSuperSelected(NSMakePoint(0, 0), false));
}

TEST(QLShapeGeometryTest, OpposingHandles)
{
    // Corners pair up diagonally, 0 with 3 and 1 with 2, and edges across the shape, 4 with 5 and
    // 6 with 7. The centre, index 8, has no opposite.
    const int expected[] = {3, 2, 1, 0, 5, 4, 7, 6};
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(expected[index], QLShape::opposingHandleIndexForHandleAtIndex(index)) << index;
    EXPECT_EQ(QLShape::noHandle, QLShape::opposingHandleIndexForHandleAtIndex(8));
    EXPECT_EQ(QLShape::noHandle, QLShape::opposingHandleIndexForHandleAtIndex(-1));
}

TEST(QLShapeGeometryTest, MovingAHandleKeepsTheOppositeOneAndFlipsPastIt)
{
    struct Row {
        int handle;
        NSPoint point;
        NSPoint translation;
        NSSize size;
    };
    // In the first row (-10, -5) is held and the corner goes to (15, 10): the size is 25 x 15 and
    // the centre (2.5, 2.5). In the second the corner passes the held point, and both sizes turn
    // negative. Handle 7 changes only the height: from -5 up to 20 gives 25, with the centre at
    // 7.5.
    const Row rows[] = {
        {3, {15, 10}, {2.5f, 2.5f}, {25, 15}},
        {3, {-20, -15}, {-15, -10}, {-10, -10}},
        {0, {-20, -15}, {-5, -5}, {30, 20}},
        {4, {-30, 99}, {-10, 0}, {40, 10}},
        {7, {99, 20}, {0, 7.5f}, {20, 25}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("handle " + std::to_string(row.handle));
        auto shape = make<CountingShape>();
        shape->setWidth(20);
        shape->setHeight(10);
        // Setting the sizes may have marked the bounds already, so counting starts afresh here.
        shape->boundsMarks = 0;
        shape->moveHandleAtIndexToPoint(row.handle, row.point);
        EXPECT_POINT_NEAR(row.translation, NSMakePoint(shape->translationX(), shape->translationY()));
        EXPECT_NEAR(row.size.width, shape->width(), geometryTolerance);
        EXPECT_NEAR(row.size.height, shape->height(), geometryTolerance);
        // A drag changes size and translation, yet has to count as one change of the bounds. The
        // notifications must be switched on again afterwards.
        EXPECT_EQ(1, shape->boundsMarks);
        EXPECT_FALSE(QLShape::boundsChangedNotificationDisabled());
    }
}

TEST(QLShapeGeometryTest, MarkedBoundsIncludeTheOuterHalfOfADrawnStroke)
{
    Ref<QLShape> shape = shapeWithFrame(0, 0, 20, 10);
    shape->setLineWidth(4);
    // A line width has no effect on the marked bounds until the stroke is drawn.
    EXPECT_EQ(shape->bounds(), shape->markedBounds());
    shape->setDrawsStroke(true);
    // Half of the line width of 4 lies outside the path, so each side moves out by 2. Setting the
    // marked bounds takes the same 2 off again: a frame from (0, 0) leaves bounds from (2, 2).
    EXPECT_EQ(NSMakeRect(-12, -7, 24, 14), shape->markedBounds());
    shape->setMarkedBounds(NSMakeRect(0, 0, 24, 14));
    EXPECT_EQ(NSMakeRect(2, 2, 20, 10), shape->bounds());
}

TEST(QLShapeGeometryTest, BoundsOfChildrenCountEmptyChildren)
{
    Ref<QLShape> group = QLShape::shape();
    EXPECT_EQ(NSZeroRect, group->boundsOfChildren());
    group->addChild(shapeWithFrame(0, 0, 10, 10));
    // NSUnionRect passes over empty rectangles, which would lose this child. It must count as the
    // point (30, 20), stretching the result from (-5, -5) to that point, 35 x 25.
    group->addChild(shapeWithFrame(30, 20, 0, 0));
    EXPECT_RECT_NEAR(NSMakeRect(-5, -5, 35, 25), group->boundsOfChildren());
}

// Hit testing

TEST(QLShapeGeometryTest, LinesAndPointsCanBeHit)
{
    struct Row {
        const char* label;
        NSSize size;
        NSPoint point;
        bool hit;
    };
    // A missing dimension is taken as 1 starting at the line itself. That is why the vertical line
    // is hit at x = 0.5 but not at -0.1, and the point at (0.9, 0.9) but not at (1, 0). A
    // rectangle with real sizes is not widened.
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

TEST(QLShapeGeometryTest, TheTopmostChildIsHitInItsOwnCoordinates)
{
    Ref<QLShape> group = QLShape::shape();
    Ref<QLShape> below = named(shapeWithFrame(0, 0, 40, 40), "below");
    Ref<QLShape> above = named(shapeWithFrame(15, 0, 10, 10), "above");
    above->setRoll(45);
    group->addChild(below);
    group->addChild(above);
    // From the centre of the turned child this point is 6 straight up, outside the unrotated half
    // height of 5. In the child's own coordinates it is about 4.2 along each axis, so it hits.
    EXPECT_EQ(above, group->childHitByPoint(NSMakePoint(15, 6)));
    EXPECT_EQ(below, group->childHitByPoint(NSMakePoint(19, 4.5f)));
    EXPECT_EQ(nullptr, group->childHitByPoint(NSMakePoint(100, 0)));
}

TEST(QLShapeGeometryTest, AnEmptyRectangleStillSelectsChildren)
{
    Ref<QLShape> group = QLShape::shape();
    group->addChild(named(shapeWithFrame(0, 0, 10, 10), "left"));
    group->addChild(named(shapeWithFrame(50, 0, 10, 10), "right"));
    group->addChild(named(shapeWithFrame(50, 40, 20, 0), "line"));
    // This rectangle has no width, yet lies within the left shape. NSIntersectsRect is false when
    // either rectangle is empty, so it alone could not give this result, nor find the line without
    // height below.
    EXPECT_EQ((std::vector<std::string> {"left"}), namesOf(group->childrenHitByRect(NSMakeRect(-2, 0, 0, 3)).get()));
    EXPECT_EQ((std::vector<std::string> {"right", "line"}),
              namesOf(group->childrenHitByRect(NSMakeRect(48, -10, 4, 60)).get()));
}

// The tree

TEST(QLShapeGeometryTest, PathsBetweenShapes)
{
    Tree tree;
    // Both ends are part of the path and the common ancestor appears once, at the turning point.
    EXPECT_EQ((std::vector<std::string> {"a1", "a", "root", "b", "b1"}),
              namesOf(tree.a1->shapeArrayToShape(tree.b1.get()).get()));
    EXPECT_EQ((std::vector<std::string> {"b1", "b", "root", "a", "a1"}),
              namesOf(tree.a1->shapeArrayFromShape(tree.b1.get()).get()));
    EXPECT_EQ((std::vector<std::string> {"root", "a", "a1"}), namesOf(tree.root->shapeArrayToShape(tree.a1.get()).get()));
    // A null target leads up to the root, which is included.
    EXPECT_EQ((std::vector<std::string> {"a1", "a", "root"}), namesOf(tree.a1->shapeArrayToShape(nullptr).get()));
    EXPECT_EQ((std::vector<std::string> {"a1", "a"}), namesOf(tree.a1->shapeArrayToAncestor(tree.a.get()).get()));
    EXPECT_EQ(tree.root.get(), tree.a1->commonAncestorToShape(tree.b1.get()));
    // When one shape lies above the other, it is itself the common ancestor, whichever of the two
    // is asked.
    EXPECT_EQ(tree.a.get(), tree.a->commonAncestorToShape(tree.a1.get()));
    EXPECT_EQ(tree.a.get(), tree.a1->commonAncestorToShape(tree.a.get()));
    EXPECT_EQ(tree.root.get(), &tree.b1->rootShape());
    // The shape itself is not counted among its parents, and the nearest one comes first.
    EXPECT_EQ(2, tree.b1->parentCount());
    EXPECT_EQ((std::vector<std::string> {"b", "root"}), namesOf(tree.b1->parents().get()));
}

TEST(QLShapeGeometryTest, AncestryPredicates)
{
    Tree tree;
    // The question is whether the argument lies below the receiver, not the other way round. A
    // shape counts as its own descendant.
    EXPECT_TRUE(tree.root->isDescendant(tree.a1.get()));
    EXPECT_TRUE(tree.a1->isDescendant(tree.a1.get()));
    EXPECT_FALSE(tree.a1->isDescendant(tree.root.get()));
    EXPECT_FALSE(tree.a->isDescendant(tree.b1.get()));
    EXPECT_FALSE(tree.root->isDescendant(nullptr));
    EXPECT_TRUE(tree.a1->isAncestor(tree.root.get()));
    // Null stands for the world above the root, so it is an ancestor of a shape but never a
    // descendant.
    EXPECT_TRUE(tree.a1->isAncestor(nullptr));
    EXPECT_FALSE(tree.a1->isAncestor(tree.b.get()));
}

TEST(QLShapeGeometryTest, ShapesOfDifferentTreesHaveNoPathAndTheIdentityBetweenThem)
{
    Tree tree;
    Ref<QLShape> stranger = shapeWithFrame(7, 7, 1, 1);
    // The stranger has no link to the tree. The path is then null, while the transform is still
    // usable and changes nothing.
    EXPECT_EQ(nullptr, tree.a1->commonAncestorToShape(stranger.get()));
    EXPECT_EQ(nullptr, tree.a1->shapeArrayToShape(stranger.get()));
    EXPECT_TRUE(tree.a1->transformToShape(stranger.get())->isEqualToTransform(*QLTransform::identity()));
}

TEST(QLShapeGeometryTest, ConversionBetweenCousinsGoesThroughTheirCommonAncestor)
{
    Tree tree;
    NSPoint point = NSMakePoint(1.5f, -2);
    // Null means world coordinates here. Going there and down again gives a reference for the
    // direct conversion, and converting that result back must return the starting point.
    NSPoint world = tree.a1->convertPointToShape(point, nullptr);
    NSPoint expected = tree.b1->convertPointFromShape(world, nullptr);
    EXPECT_POINT_NEAR(expected, tree.a1->convertPointToShape(point, tree.b1.get()));
    EXPECT_POINT_NEAR(point, tree.a1->convertPointFromShape(expected, tree.b1.get()));
    EXPECT_POINT_NEAR(point, tree.a1->convertPointToShape(point, tree.a1.get()));
}

TEST(QLShapeGeometryTest, RotatedShapeConvertsPointsVectorsSizesAndRectangles)
{
    Ref<QLShape> shape = shapeWithFrame(10, 0, 4, 2);
    shape->setRoll(90);
    // A quarter turn takes (1, 0) to (0, 1), and the translation moves it to (10, 1). The vector
    // below gets the turn alone. The bounds in the parent are 2 wide and 4 high around (10, 0).
    EXPECT_POINT_NEAR(NSMakePoint(10, 1), shape->convertPointToShape(NSMakePoint(1, 0), nullptr));
    NSSize vector = shape->convertVectorToShape(NSMakeSize(1, 0), nullptr);
    EXPECT_NEAR(0, vector.width, geometryTolerance);
    EXPECT_NEAR(1, vector.height, geometryTolerance);
    NSSize size = shape->convertSizeToShape(NSMakeSize(4, 2), nullptr);
    EXPECT_NEAR(2, size.width, geometryTolerance);
    EXPECT_NEAR(4, size.height, geometryTolerance);
    EXPECT_RECT_NEAR(NSMakeRect(9, -2, 2, 4), shape->boundsInParentCoords());
}

TEST(QLShapeGeometryTest, ChildWithNamePrefersDirectChildrenThenSearchesDepthFirst)
{
    Ref<QLShape> root = QLShape::shape();
    Ref<QLShape> first = QLShape::shape();
    Ref<QLShape> deep = named(QLShape::shape(), "X");
    Ref<QLShape> direct = named(QLShape::shape(), "X");
    root->addChild(first);
    first->addChild(deep);
    root->addChild(direct);
    // The deeper shape sits under an earlier child, so a plain depth-first walk would find it
    // first.
    EXPECT_EQ(direct, root->childWithName(*NSString::stringWithUTF8String("X")));

    Ref<QLShape> second = QLShape::shape();
    Ref<QLShape> later = named(QLShape::shape(), "Y");
    Ref<QLShape> earlier = named(QLShape::shape(), "Y");
    root->addChild(second);
    second->addChild(later);
    // Added after its namesake, but under the first branch: the order of the tree decides, not the
    // order of creation.
    first->addChild(earlier);
    EXPECT_EQ(earlier, root->childWithName(*NSString::stringWithUTF8String("Y")));
    EXPECT_EQ(nullptr, root->childWithName(*NSString::stringWithUTF8String("Z")));
}

TEST(QLShapeGeometryTest, UndoingARemovalAppendsTheChildAtTheEnd)
{
    Ref<QLShape> group = QLShape::shape();
    Ref<QLShape> first = named(QLShape::shape(), "first");
    group->addChild(first);
    group->addChild(named(QLShape::shape(), "second"));
    // Created after both children are in place, so the removal is the only step it records.
    TestUndoRecorder undo;
    group->removeChild(first);
    EXPECT_EQ(nullptr, first->parent());
    EXPECT_EQ(std::vector<std::string> {"addChild:"}, undo.selectorNames());
    undo.undoAll();
    // The recorded message is a plain addChild:, which carries no position, so a shape removed
    // from the front comes back behind its sibling.
    EXPECT_EQ((std::vector<std::string> {"second", "first"}), namesOf(group->children().get()));
    EXPECT_EQ(group.get(), first->parent());
    // The insertion recorded its own inverse.
    EXPECT_EQ(std::vector<std::string> {"removeChild:"}, undo.selectorNames());
}

TEST(QLShapeGeometryTest, RemovingAShapeThatIsNotAChildLeavesItsParent)
{
    Tree tree;
    // The argument has a parent, but a different one. The call must neither detach it nor change
    // the children of b.
    tree.a->removeChild(tree.b1);
    EXPECT_EQ(tree.b.get(), tree.b1->parent());
    EXPECT_EQ(1u, tree.b->childCount());
}

TEST(QLShapeGeometryTest, ChildrenMayNotFormACycle)
{
    Tree tree;
    EXPECT_RAISES(tree.a1->addChild(tree.root), NSInvalidArgumentException);
    EXPECT_RAISES(tree.a->addChild(tree.a), NSInvalidArgumentException);
    // An array with an element that is not a shape is refused before the present children are
    // replaced, as the count below shows.
    EXPECT_RAISES(tree.a->setChildren(NSArray::arrayWithObject(NSString::stringWithUTF8String("text"))),
                  NSInvalidArgumentException);
    EXPECT_EQ(1u, tree.a->childCount());
}

TEST(QLShapeGeometryTest, AddingBelowTheLastChildStacksFromTheTopEdge)
{
    Ref<QLShape> group = shapeWithFrame(0, 0, 50, 100);
    Ref<QLShape> first = shapeWithFrame(3, 0, 50, 20);
    // The negative height shows that stacking uses its magnitude.
    Ref<QLShape> second = shapeWithFrame(3, 0, 50, -10);
    group->addChildBelowLastChild(first);
    group->addChildBelowLastChild(second);
    // The group's top edge is at 50. The first child, 20 high, fills 50 down to 30, so its centre
    // is 40. The second takes the next 10, with its centre at 25. The horizontal position is left
    // as it was.
    EXPECT_EQ(40, first->translationY());
    EXPECT_EQ(25, second->translationY());
    EXPECT_EQ(3, second->translationX());
}

TEST(QLShapeGeometryTest, ChildrenOfAShapeThatSizesToItsChildrenStretchEverywhere)
{
    Ref<QLShape> group = QLShape::shape();
    // Set before the child is added, because adding it is what changes the child's flags. By
    // default a child has only its right margin stretching.
    group->setSizesToFitChildren(true);
    Ref<QLShape> child = QLShape::shape();
    group->addChild(child);
    EXPECT_TRUE(child->widthStretches());
    EXPECT_TRUE(child->leftMarginStretches());
    EXPECT_TRUE(child->topMarginStretches());
}

TEST(QLShapeGeometryTest, WorldCoordinatesCarryTranslationAndRotationWithoutRecording)
{
    Ref<QLShape> parent = shapeWithFrame(100, 0, 50, 50);
    parent->setRoll(90);
    Ref<QLShape> child = shapeWithFrame(10, 0, 5, 5);
    parent->addChild(child);
    TestUndoRecorder undo;
    // The parent's turn is added to the child's roll, and (10, 0) becomes (100, 10). The way back
    // must restore the three values, with neither direction leaving anything to undo.
    child->transformToWorldCoordinates();
    EXPECT_NEAR(100, child->translationX(), geometryTolerance);
    EXPECT_NEAR(10, child->translationY(), geometryTolerance);
    EXPECT_EQ(90, child->roll());
    child->transformFromWorldCoordinates();
    EXPECT_NEAR(10, child->translationX(), geometryTolerance);
    EXPECT_NEAR(0, child->translationY(), geometryTolerance);
    EXPECT_EQ(0, child->roll());
    EXPECT_TRUE(undo.messages().empty());
}

// Deep sizing

TEST(QLShapeGeometryTest, DeepResizingFollowsTheChildsStretchFlags)
{
    struct Row {
        const char* label;
        bool width;
        bool left;
        bool right;
        float newWidth;
        float childWidth;
        float childTranslation;
    };
    // The parts along x are 10, 30 and 60. Stretching parts share the 100 that the group gains. If
    // only the left margin stretches it becomes 110, so the child covers 10 to 40 with its centre
    // at 25. If nothing stretches, the result is that of a stretching right margin. At -100 the
    // group has not grown, so the child is flipped to -30 in place.
    const Row rows[] = {
        {"right margin stretches (default)", false, false, true, 200, 30, -75},
        {"width and both margins stretch", true, true, true, 200, 60, -50},
        {"only the width stretches", true, false, false, 200, 130, -25},
        {"only the left margin stretches", false, true, false, 200, 30, 25},
        {"nothing stretches", false, false, false, 200, 30, -75},
        {"flipping the group flips a stretching child", true, false, false, -100, -30, -25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Group fixture;
        fixture.child->setWidthStretches(row.width);
        fixture.child->setLeftMarginStretches(row.left);
        fixture.child->setRightMarginStretches(row.right);
        fixture.group->setWidthDeep(row.newWidth);
        EXPECT_EQ(row.newWidth, fixture.group->width());
        EXPECT_NEAR(row.childWidth, fixture.child->width(), geometryTolerance);
        EXPECT_NEAR(row.childTranslation, fixture.child->translationX(), geometryTolerance);
        EXPECT_EQ(10, fixture.child->height());
    }
}

TEST(QLShapeGeometryTest, DeepHeightUsesBottomAndTopMargins)
{
    Group fixture;
    // The child now covers 5 to 15 of a group reaching from -25 to 25. Once the group is 100 high
    // its bottom is at -50, and the child covers -20 to -10.
    fixture.child->setTranslationY(10);
    fixture.child->setOnlyTopAndRightMarginStretches();
    fixture.group->setHeightDeep(100);
    // The bottom margin of 30 is kept; the top margin takes the growth.
    EXPECT_NEAR(-15, fixture.child->translationY(), geometryTolerance);
    EXPECT_EQ(10, fixture.child->height());
}

TEST(QLShapeGeometryTest, AStretchingMarginOfZeroCanStartToGrow)
{
    Group fixture;
    fixture.child->setTranslationX(-35);
    fixture.child->setLeftMarginStretches(true);
    fixture.child->setRightMarginStretches(false);
    fixture.group->setWidthDeep(200);
    // The right margin of 70 is held, so the left one has to grow from 0 to 100. The comparison
    // uses its own tolerance of 0.01.
    EXPECT_NEAR(15, fixture.child->translationX(), 0.01f);
}

TEST(QLShapeGeometryTest, AGroupOfZeroWidthIsGivenATenthUnlessTheCallerAllowsZero)
{
    Group fixture;
    fixture.group->setWidthDeep(0);
    EXPECT_EQ(0.1f, fixture.group->width());
    fixture.group->setWidthDeep(-0.05f);
    EXPECT_EQ(-0.1f, fixture.group->width());
    // With false as the second argument the limit of 0.1 is dropped and the group takes the width
    // of 0. A shape without children, as below, may be set to 0 by the ordinary call.
    fixture.group->setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(0, false);
    EXPECT_EQ(0, fixture.group->width());
    Ref<QLShape> leaf = QLShape::shape();
    leaf->setWidthDeep(0);
    EXPECT_EQ(0, leaf->width());
}

TEST(QLShapeGeometryTest, ARotatedChildStretchesAlongItsParentsAxis)
{
    Group fixture;
    fixture.child->setTranslationX(0);
    fixture.child->setRoll(90);
    fixture.child->setOnlyWidthAndHeightStretches();
    fixture.group->setWidthDeep(200);
    EXPECT_EQ(30, fixture.child->width());
    // In the group's direction the turned child measures 10, its height, and the 100 gained is
    // added there. The absolute value is compared, so the sign of the height is left open.
    EXPECT_NEAR(110, std::fabs(fixture.child->height()), geometryTolerance);
    EXPECT_NEAR(110, fixture.child->boundsInParentCoords().size.width, geometryTolerance);
}

TEST(QLShapeGeometryTest, GrowthDirectionsMoveTheShape)
{
    struct Row {
        int direction;
        float translationX;
        float translationY;
    };
    // The 30 gained moves the centre by 15. The signs differ between the axes: direction 0 holds
    // the right edge at 25 but the bottom edge at -25, and direction 2 holds the left and the top
    // edge.
    const Row rows[] = {{0, -15, 15}, {1, 0, 0}, {2, 15, -15}};
    for (const Row& row : rows) {
        SCOPED_TRACE("direction " + std::to_string(row.direction));
        Ref<QLShape> shape = shapeWithFrame(0, 0, 50, 50);
        shape->setWidthSizesToFit(true);
        shape->setHeightSizesToFit(true);
        shape->setWidthGrowthDirection(row.direction);
        shape->setHeightGrowthDirection(row.direction);
        shape->setSizeUsingGrowthFlags(NSMakeSize(80, 80));
        EXPECT_EQ(NSMakeSize(80, 80), shape->size());
        EXPECT_EQ(row.translationX, shape->translationX());
        EXPECT_EQ(row.translationY, shape->translationY());
    }
}

TEST(QLShapeGeometryTest, ADimensionThatDoesNotSizeToFitKeepsItsSize)
{
    Ref<QLShape> shape = shapeWithFrame(0, 0, 50, 50);
    shape->setWidthSizesToFit(true);
    shape->setWidthGrowthDirection(1);
    shape->setHeightGrowthDirection(1);
    shape->setSizeUsingGrowthFlags(NSMakeSize(80, 80));
    // Only the width was allowed to size to fit, so the 80 asked for the height is ignored.
    EXPECT_EQ(NSMakeSize(80, 50), shape->size());
}

TEST(QLShapeGeometryTest, DirectionThreeGrowsTheParentWhichCarriesTheChild)
{
    Group fixture;
    fixture.child->setTranslationX(0);
    fixture.child->setWidth(50);
    fixture.child->setWidthSizesToFit(true);
    fixture.group->setWidthSizesToFit(true);
    // Direction 1 lets the group grow around its centre. The child has margins of 25 on both
    // sides, so after growing by 30 along with the group it is still centred.
    fixture.group->setWidthGrowthDirection(1);
    fixture.child->setSizeUsingGrowthFlags(NSMakeSize(80, 10));
    EXPECT_NEAR(130, fixture.group->width(), geometryTolerance);
    EXPECT_NEAR(80, fixture.child->width(), geometryTolerance);
    EXPECT_NEAR(0, fixture.child->translationX(), geometryTolerance);
    EXPECT_EQ(50, fixture.group->height());
    // The child's own flags are back.
    EXPECT_FALSE(fixture.child->widthStretches());
    // Growing with the parent needs a child whose width stretches, which this one's flags do not
    // allow by default. They must have their old values afterwards.
    EXPECT_TRUE(fixture.child->rightMarginStretches());
}

TEST(QLShapeGeometryTest, DirectionThreeInAParentThatDoesNotSizeToFitKeepsBoth)
{
    Group fixture;
    // Only the child may size to fit. As the group cannot grow with it, the request for 80 is
    // dropped.
    fixture.child->setWidthSizesToFit(true);
    fixture.child->setSizeUsingGrowthFlags(NSMakeSize(80, 10));
    EXPECT_EQ(100, fixture.group->width());
    EXPECT_NEAR(30, fixture.child->width(), geometryTolerance);
}
