/*
 * Checks two ways of resizing: deep sizing, where a group's new size is shared out among a child's
 * size and margins by its stretch flags, and sizing by growth flags, where a direction decides
 * which edge stays. The two meet in direction three, where a child that grows makes its parent
 * grow and is carried along. The deep tests start from a group 100 x 50 with a child 30 x 10.
 */
#include "engine/model/QLShape.h"

#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <cmath>

TEST(QLShapeSizeDeepTest, DeepResizingFollowsTheChildsStretchFlags)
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
    // The child starts with a left margin of 10 and a right margin of 60. Doubling the group adds
    // 100, which goes to the stretching parts: with the width alone the child becomes 130 and
    // spans -90 to 40, centre -25. With all three, each part doubles to 20, 60 and 120. In the
    // last row the group's magnitude stays 100, so only the child's sign changes.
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

TEST(QLShapeSizeDeepTest, DeepHeightUsesBottomAndTopMargins)
{
    Group fixture;
    fixture.child->setTranslationY(10);
    fixture.child->setOnlyTopAndRightMarginStretches();
    fixture.group->setHeightDeep(100);
    // The bottom margin of 30 is kept; the top margin takes the growth.
    EXPECT_NEAR(-15, fixture.child->translationY(), geometryTolerance);
    EXPECT_EQ(10, fixture.child->height());
}

TEST(QLShapeSizeDeepTest, AStretchingMarginOfZeroCanStartToGrow)
{
    Group fixture;
    // The child's left edge now lies on the group's, so the margin is 0 and scaling it by a factor
    // alone would leave it 0. The right margin of 70 is kept, which puts the child between 0 and
    // 30.
    fixture.child->setTranslationX(-35);
    fixture.child->setLeftMarginStretches(true);
    fixture.child->setRightMarginStretches(false);
    fixture.group->setWidthDeep(200);
    EXPECT_NEAR(15, fixture.child->translationX(), 0.01f);
}

TEST(QLShapeSizeDeepTest, AGroupOfZeroWidthIsGivenATenthUnlessTheCallerAllowsZero)
{
    Group fixture;
    fixture.group->setWidthDeep(0);
    EXPECT_EQ(0.1f, fixture.group->width());
    // The lower limit of 0.1 applies to the magnitude and keeps the sign.
    fixture.group->setWidthDeep(-0.05f);
    EXPECT_EQ(-0.1f, fixture.group->width());
    fixture.group->setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(0, false);
    EXPECT_EQ(0, fixture.group->width());
    Ref<QLShape> leaf = QLShape::shape();
    leaf->setWidthDeep(0);
    EXPECT_EQ(0, leaf->width());
}

TEST(QLShapeSizeDeepTest, ARotatedChildStretchesAlongItsParentsAxis)
{
    Group fixture;
    fixture.child->setTranslationX(0);
    fixture.child->setRoll(90);
    fixture.child->setOnlyWidthAndHeightStretches();
    fixture.group->setWidthDeep(200);
    EXPECT_EQ(30, fixture.child->width());
    // Turned by 90 degrees, the child's height of 10 lies along the group's width. It takes the
    // growth of 100, while its own width is untouched.
    EXPECT_NEAR(110, std::fabs(fixture.child->height()), geometryTolerance);
    EXPECT_NEAR(110, fixture.child->boundsInParentCoords().size.width, geometryTolerance);
}

TEST(QLShapeSizeDeepTest, GrowthDirectionsMoveTheShape)
{
    struct Row {
        int direction;
        float translationX;
        float translationY;
    };
    // Growing from 50 to 80 moves the centre by half of 30. Direction 0 keeps the right edge at 25
    // and the bottom edge at -25, direction 2 the left and top edges, and direction 1 the centre.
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

TEST(QLShapeSizeDeepTest, ADimensionThatDoesNotSizeToFitKeepsItsSize)
{
    Ref<QLShape> shape = shapeWithFrame(0, 0, 50, 50);
    shape->setWidthSizesToFit(true);
    shape->setWidthGrowthDirection(1);
    shape->setHeightGrowthDirection(1);
    shape->setSizeUsingGrowthFlags(NSMakeSize(80, 80));
    EXPECT_EQ(NSMakeSize(80, 50), shape->size());
}

TEST(QLShapeSizeDeepTest, DirectionThreeGrowsTheParentWhichCarriesTheChild)
{
    Group fixture;
    fixture.child->setTranslationX(0);
    fixture.child->setWidth(50);
    fixture.child->setWidthSizesToFit(true);
    fixture.group->setWidthSizesToFit(true);
    fixture.group->setWidthGrowthDirection(1);
    // The child's growth direction is left at its default. Its extra 30 is added to the group, 100
    // to 130, and both margins stay 25.
    fixture.child->setSizeUsingGrowthFlags(NSMakeSize(80, 10));
    EXPECT_NEAR(130, fixture.group->width(), geometryTolerance);
    EXPECT_NEAR(80, fixture.child->width(), geometryTolerance);
    EXPECT_NEAR(0, fixture.child->translationX(), geometryTolerance);
    EXPECT_EQ(50, fixture.group->height());
    // The child's own flags are back.
    EXPECT_FALSE(fixture.child->widthStretches());
    EXPECT_TRUE(fixture.child->rightMarginStretches());
}

TEST(QLShapeSizeDeepTest, DirectionThreeInAParentThatDoesNotSizeToFitKeepsBoth)
{
    Group fixture;
    fixture.child->setWidthSizesToFit(true);
    fixture.child->setSizeUsingGrowthFlags(NSMakeSize(80, 10));
    EXPECT_EQ(100, fixture.group->width());
    EXPECT_NEAR(30, fixture.child->width(), geometryTolerance);
}
