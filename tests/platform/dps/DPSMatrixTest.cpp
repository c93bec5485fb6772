/*
 * Checks rotation, composition and inversion of matrices, exactly for quarter turns and within a
 * small tolerance for other angles.
 */
#include "platform/dps/DPSMatrix.h"

#include "tests/support/TestSupport.h"

TEST(DPSMatrixTest, QuarterTurnsAreExact)
{
    EXPECT_EQ((DPSMatrix {0, 1, -1, 0, 0, 0}), DPSMatrix::rotation(90));
    EXPECT_EQ((DPSMatrix {0, -1, 1, 0, 0, 0}), DPSMatrix::rotation(-90));
    // 540 degrees is one full turn and a half, so it must equal a rotation by 180.
    EXPECT_EQ((DPSMatrix {-1, 0, 0, -1, 0, 0}), DPSMatrix::rotation(540));
    DPSPoint turned = DPSMatrix::rotation(30).transformPoint({1, 0});
    EXPECT_NEAR(0.866025, turned.x, 1e-6);
    EXPECT_NEAR(0.5, turned.y, 1e-6);
}

TEST(DPSMatrixTest, InverseUndoesTheMatrix)
{
    DPSMatrix matrix = DPSMatrix::translation(10, 20).concatenatedWith(DPSMatrix::rotation(30)).concatenatedWith(
        DPSMatrix::scaling(2, 3));
    std::optional<DPSMatrix> inverse = matrix.inverted();
    ASSERT_TRUE(inverse);
    DPSPoint back = inverse->transformPoint(matrix.transformPoint({7, -4}));
    EXPECT_NEAR(7, back.x, 1e-9);
    EXPECT_NEAR(-4, back.y, 1e-9);
    // A zero scale flattens the plane onto a line, which cannot be undone, so the result is an
    // empty optional.
    EXPECT_FALSE(DPSMatrix::scaling(0, 1).inverted());
}
