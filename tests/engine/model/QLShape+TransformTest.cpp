#include "engine/model/QLShape.h"

#include "engine/graphics/QLTransform.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

TEST(QLShapeTransformTest, ShapesOfDifferentTreesHaveNoPathAndTheIdentityBetweenThem)
{
    Tree tree;
    Ref<QLShape> stranger = shapeWithFrame(7, 7, 1, 1);
    EXPECT_EQ(nullptr, tree.a1->commonAncestorToShape(stranger.get()));
    EXPECT_EQ(nullptr, tree.a1->shapeArrayToShape(stranger.get()));
    EXPECT_TRUE(tree.a1->transformToShape(stranger.get())->isEqualToTransform(*QLTransform::identity()));
}

TEST(QLShapeTransformTest, WorldCoordinatesCarryTranslationAndRotationWithoutRecording)
{
    Ref<QLShape> parent = shapeWithFrame(100, 0, 50, 50);
    parent->setRoll(90);
    Ref<QLShape> child = shapeWithFrame(10, 0, 5, 5);
    parent->addChild(child);
    TestUndoRecorder undo;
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
