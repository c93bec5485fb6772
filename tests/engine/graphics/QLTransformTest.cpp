/*
 * Puts points, vectors, sizes and rectangles through affine transforms and compares the results
 * with values worked out by hand. A table fixes the order in which skew, scale, rotation,
 * translation and products are applied, since a wrong order still gives a plausible matrix. The
 * later tests cover inverses, enclosing boxes, equality and the printed form. The tests share no
 * state beyond two helpers and the tolerance.
 */
#include "engine/graphics/QLTransform.h"

#include "tests/support/TestSupport.h"

#include <cmath>
#include <string>

namespace {

// Sines and cosines in float leave small remainders, such as a cosine of 90 degrees that is not
// quite 0, so points are compared by distance rather than exactly.
constexpr float tolerance = 1e-4f;

void expectPointNear(NSPoint expected, NSPoint actual)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
}

// The order the rows below pin down is skew, scale, rotation, translation, with scale and rotation
// taken about the given point. Turning (20, 10) by 180 about (10, 10) gives (0, 10), and moving by
// (5, -5) gives (5, 5); moving first would end at (-5, 15).
Ref<QLTransform> shapeTransform(float translationX, float translationY, float rotation, float pointX, float pointY,
                                float scaleX, float scaleY, float skewX, float skewY)
{
    return QLTransform::transformWithTranslationXTranslationYRotationPointOfRotationXPointOfRotationYScaleXScaleYSkewXSkewY(
        translationX, translationY, rotation, pointX, pointY, scaleX, scaleY, skewX, skewY);
}

}

TEST(QLTransformTest, MapsPointsAsEachConstructionSays)
{
    struct Row {
        const char* name;
        Ref<QLTransform> transform;
        NSPoint point;
        NSPoint expected;
    };
    Ref<QLTransform> identity = QLTransform::identity();
    // These two do not commute, which is what shows the order of a product: (1, 0) moved then
    // scaled is 6 · 2 = 12, scaled then moved 2 + 5 = 7.
    Ref<QLTransform> scaleTwo = QLTransform::transformWithComponents(2, 0, 0, 2, 0, 0);
    Ref<QLTransform> moveFive = QLTransform::transformWithComponents(1, 0, 0, 1, 5, 0);
    const Row rows[] = {
        {"identity", identity, {3, 4}, {3, 4}},
        // Counter-clockwise with y growing upward.
        {"rotate 90", identity->transformByRotating(90), {1, 0}, {0, 1}},
        {"rotate 90 about (10, 10)", shapeTransform(0, 0, 90, 10, 10, 1, 1, 0, 0), {20, 10}, {10, 20}},
        {"point of rotation stays", shapeTransform(0, 0, 37, 10, 10, 1, 1, 0, 0), {10, 10}, {10, 10}},
        {"rotate about a point, then translate", shapeTransform(5, -5, 180, 10, 10, 1, 1, 0, 0), {20, 10}, {5, 5}},
        {"scale about (10, 10)", shapeTransform(0, 0, 0, 10, 10, 2, 3, 0, 0), {11, 11}, {12, 13}},
        // Skew maps (x, y) to (x + tan(skewY)·y, tan(skewX)·x + y).
        {"skew x 45", shapeTransform(0, 0, 0, 0, 0, 1, 1, 45, 0), {1, 0}, {1, 1}},
        {"skew y 45", shapeTransform(0, 0, 0, 0, 0, 1, 1, 0, 45), {0, 1}, {1, 1}},
        {"skew before scale", shapeTransform(0, 0, 0, 0, 0, 2, 1, 0, 45), {0, 1}, {2, 1}},
        {"scale before rotation", shapeTransform(0, 0, 90, 0, 0, 2, 1, 0, 0), {1, 0}, {0, 2}},
        {"skewing the identity", identity->transformBySkewingXAndY(0, 45), {0, 1}, {1, 1}},
        // The receiver first, then the argument.
        {"move, then scale", moveFive->transformByMultiplyingTransform(*scaleTwo), {1, 0}, {12, 0}},
        {"scale, then move", scaleTwo->transformByMultiplyingTransform(*moveFive), {1, 0}, {7, 0}},
        // The new step comes before the receiver.
        {"translate before scale", scaleTwo->transformByTranslatingXAndY(1, 0), {0, 0}, {2, 0}},
        {"scale before move", moveFive->transformByScalingXAndY(3, 1), {1, 0}, {8, 0}},
        {"rotate before move", moveFive->transformByRotating(90), {1, 0}, {5, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectPointNear(row.expected, row.transform->transformPoint(row.point));
    }
}

TEST(QLTransformTest, InverseUndoesTheTransform)
{
    Ref<QLTransform> transform = shapeTransform(12, -7, 33, 4, 5, 1.5f, 0.5f, 10, -20);
    Ref<QLTransform> inverse = transform->inverseTransform();
    NSPoint point {17, -3};
    expectPointNear(point, inverse->transformPoint(transform->transformPoint(point)));
    // Undoing x' = 2x + 6 and y' = 4y + 8 gives x = 0.5x' - 3 and y = 0.25y' - 2.
    Ref<QLTransform> simple = QLTransform::transformWithComponents(2, 0, 0, 4, 6, 8)->inverseTransform();
    EXPECT_TRUE(simple->isEqualToTransform(*QLTransform::transformWithComponents(0.5f, 0, 0, 0.25f, -3, -2)));
}

TEST(QLTransformTest, InverseOfASingularTransformIsTheSharedIdentity)
{
    // The determinant is 1 · 0 - 0 · 0 = 0, so no inverse exists. The references themselves are
    // compared, not the components.
    Ref<QLTransform> flat = QLTransform::transformWithComponents(1, 0, 0, 0, 5, 6);
    EXPECT_EQ(QLTransform::identity(), flat->inverseTransform());
    Ref<QLTransform> zeroScale = shapeTransform(0, 0, 0, 0, 0, 0, 1, 0, 0);
    EXPECT_EQ(QLTransform::identity(), zeroScale->inverseTransform());
}

TEST(QLTransformTest, RectOfARotatedRectangleEnclosesItsCorners)
{
    // The corners turn to (0, 0), (√2, √2), (0, 2√2) and (-√2, √2), so the box starts at x = -√2
    // and is 2√2 wide and high.
    Ref<QLTransform> rotation = QLTransform::identity()->transformByRotating(45);
    NSRect rect = rotation->transformRect(NSMakeRect(0, 0, 2, 2));
    float half = std::sqrt(2.0f);
    EXPECT_NEAR(-half, rect.origin.x, tolerance);
    EXPECT_NEAR(0, rect.origin.y, tolerance);
    EXPECT_NEAR(2 * half, rect.size.width, tolerance);
    EXPECT_NEAR(2 * half, rect.size.height, tolerance);
}

TEST(QLTransformTest, VectorsAndSizesIgnoreTheTranslation)
{
    Ref<QLTransform> transform = QLTransform::transformWithComponents(1, 2, -3, 4, 100, 200);
    expectPointNear({-2, 6}, transform->transformVector({1, 1}));
    // A size takes the components without their signs, so it cannot turn negative: 1 · 2 + 3 · 1 =
    // 5 and 2 · 2 + 4 · 1 = 8.
    NSSize size = transform->transformSize({2, 1});
    EXPECT_FLOAT_EQ(5, size.width);
    EXPECT_FLOAT_EQ(8, size.height);
}

TEST(QLTransformTest, EqualityAllowsAHundredThousandth)
{
    Ref<QLTransform> one = QLTransform::transformWithComponents(1, 0, 0, 1, 0, 0);
    // A difference of 0.000005 passes and one of 0.0001 does not. An object of another class and
    // null compare as unequal.
    EXPECT_TRUE(one->isEqual(QLTransform::transformWithComponents(1.000005f, 0, 0, 1, 0, 0).get()));
    EXPECT_FALSE(one->isEqual(QLTransform::transformWithComponents(1, 0, 0, 1, 0, 0.0001f).get()));
    EXPECT_FALSE(one->isEqual(NSString::stringWithUTF8String("identity").get()));
    EXPECT_FALSE(one->isEqual(nullptr));
}

TEST(QLTransformTest, DescriptionListsTheComponents)
{
    Ref<QLTransform> transform = QLTransform::transformWithComponents(1, 0.5f, 0, 2, 3, -4);
    std::string text = transform->description()->UTF8String();
    // The address after 0x changes from run to run, so the text is checked on both sides of it.
    EXPECT_EQ(0u, text.find("QLMatrix <0x"));
    EXPECT_NE(std::string::npos, text.find("> 1.000000 0.500000 0.000000 2.000000 3.000000 -4.000000"));
}
