/*
 * Checks the transforms a shape gives: between shapes of separate trees, to and from world
 * coordinates, and from its own fields. The last test compares the transform of a shape with the
 * general formula bit by bit, so a shortcut for simple cases cannot change a result, not even the
 * sign of a zero.
 */
#include "engine/model/QLShape.h"

#include "engine/graphics/QLTransform.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <bit>
#include <cstdint>
#include <limits>

TEST(QLShapeTransformTest, ShapesOfDifferentTreesHaveNoPathAndTheIdentityBetweenThem)
{
    Tree tree;
    Ref<QLShape> stranger = shapeWithFrame(7, 7, 1, 1);
    EXPECT_EQ(nullptr, tree.a1->commonAncestorToShape(stranger.get()));
    EXPECT_EQ(nullptr, tree.a1->shapeArrayToShape(stranger.get()));
    // Without a common ancestor there is no path to multiply along, and the caller gets an
    // identity transform, not null.
    EXPECT_TRUE(tree.a1->transformToShape(stranger.get())->isEqualToTransform(*QLTransform::identity()));
}

TEST(QLShapeTransformTest, WorldCoordinatesCarryTranslationAndRotationWithoutRecording)
{
    Ref<QLShape> parent = shapeWithFrame(100, 0, 50, 50);
    parent->setRoll(90);
    Ref<QLShape> child = shapeWithFrame(10, 0, 5, 5);
    parent->addChild(child);
    // Created after the tree is set up, so the list of messages covers the two conversions alone.
    TestUndoRecorder undo;
    child->transformToWorldCoordinates();
    // The parent's quarter turn takes (10, 0) to (0, 10), and its translation of 100 is added to
    // that.
    EXPECT_NEAR(100, child->translationX(), geometryTolerance);
    EXPECT_NEAR(10, child->translationY(), geometryTolerance);
    EXPECT_EQ(90, child->roll());
    child->transformFromWorldCoordinates();
    EXPECT_NEAR(10, child->translationX(), geometryTolerance);
    EXPECT_NEAR(0, child->translationY(), geometryTolerance);
    EXPECT_EQ(0, child->roll());
    EXPECT_TRUE(undo.messages().empty());
}

// A shape that is only moved takes a short way to its transform, which must be the general
// formula's to the bit: zeros keep their sign as the formula gives them.
TEST(QLShapeTransformTest, AMovedShapesTransformIsTheFormulasToTheBit)
{
    struct Row {
        const char* description;
        float translationX, translationY, roll, pointOfRotationX, scaleX, skewY;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows with a turn, a scale, a skew or a point of rotation show that such settings are not
    // lost to the short way. The rows with negative zeros look like plain moves to an ordinary
    // comparison.
    const Row rows[] = {
        {"not moved", 0, 0, 0, 0, 1, 0},
        {"moved", -25, 236, 0, 0, 1, 0},
        {"negative zeros", -0.0f, -0.0f, 0, 0, 1, 0},
        {"moved along y only, by negative zero along x", -0.0f, 236, 0, 0, 1, 0},
        {"turned by negative zero", 5, 0, -0.0f, 0, 1, 0},
        {"skewed by negative zero", 5, 0, 0, 0, 1, -0.0f},
        {"a point of rotation", 5, 7, 0, 3.5f, 1, 0},
        {"scaled", 5, 7, 0, 0, 2, 0},
        {"turned", 5, 7, 30, 0, 1, 0},
        {"moved by nothing a number", nan, 1, 0, 0, 1, 0},
    };
    // Comparing floats with == would take 0 and -0 as equal and a NaN as different from itself, so
    // the patterns are compared as integers.
    auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        Ref<QLShape> shape = QLShape::shape();
        shape->setTranslationX(row.translationX);
        shape->setTranslationY(row.translationY);
        // Away first, as the setter keeps a roll equal to the current one (0 equals -0).
        shape->setRoll(1);
        shape->setRoll(row.roll);
        shape->setPointOfRotationX(row.pointOfRotationX);
        shape->setScaleX(row.scaleX);
        shape->setSkewY(row.skewY);
        EXPECT_EQ(bits(row.roll), bits(shape->roll()));
        Ref<QLTransform> made = shape->transform();
        // The arguments are read back from the shape, so the formula works on the stored values,
        // including the defaults of the fields no row sets.
        Ref<QLTransform> formula = QLTransform::transformWithTranslationXTranslationYRotationPointOfRotationXPointOfRotationYScaleXScaleYSkewXSkewY(
            shape->translationX(), shape->translationY(), shape->roll(), shape->pointOfRotationX(),
            shape->pointOfRotationY(), shape->scaleX(), shape->scaleY(), shape->skewX(), shape->skewY());
        EXPECT_EQ(bits(formula->a()), bits(made->a()));
        EXPECT_EQ(bits(formula->b()), bits(made->b()));
        EXPECT_EQ(bits(formula->c()), bits(made->c()));
        EXPECT_EQ(bits(formula->d()), bits(made->d()));
        EXPECT_EQ(bits(formula->tx()), bits(made->tx()));
        EXPECT_EQ(bits(formula->ty()), bits(made->ty()));
    }
}
