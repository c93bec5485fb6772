/*
 * Checks the graphics state a Display PostScript context keeps, its stack, matrix, path, colour
 * and line width, and its answers to hit tests on user paths. Each test makes its own
 * DPSNullContext, calls operators on it and reads the outcome back. Path points in the graphics
 * state are in device space, already transformed, while currentpoint gives user space. The last
 * test calls the PS functions instead, which act on whichever context is current and raise when
 * there is none.
 */
#include "platform/dps/DPSContext.h"

#include "platform/dps/DPSNullContext.h"
#include "platform/dps/PSOperators.h"

#include "tests/support/TestSupport.h"

namespace {

const float kLineCoordinates[] = {0, 0, 10, 0};
const unsigned char kLineOperators[] = {1, 3};
const DPSUserPath kLine {kLineCoordinates, kLineOperators};

const float kSquareCoordinates[] = {0, 0, 10, 0, 10, 10, 0, 10};
const unsigned char kSquareOperators[] = {1, 3, 3, 3, 10};
const DPSUserPath kSquare {kSquareCoordinates, kSquareOperators};

// Uses at(), so a path with too few points throws and fails the test instead of reading past the
// end.
DPSPoint devicePoint(const DPSContext& context, std::size_t index)
{
    return context.graphicsState().path.points().at(index);
}

} // namespace

TEST(DPSContextTest, GrestoreBringsBackColourWidthMatrixAndPath)
{
    Ref<DPSContext> context = make<DPSNullContext>();
    context->setgray(0.25f);
    context->moveto(1, 2);
    context->gsave();
    context->setrgbcolor(1, 0, 0);
    context->setlinewidth(3);
    context->translate(5, 5);
    context->newpath();
    // The depth counts saved states, not the current one: one gsave gives 1.
    EXPECT_EQ(1u, context->graphicsStateDepth());
    context->grestore();
    EXPECT_EQ(DPSColor::gray(0.25f), context->graphicsState().color);
    // No width was set before gsave, so this is the default of 1 coming back in place of 3.
    EXPECT_EQ(1, context->currentlinewidth());
    EXPECT_TRUE(context->currentmatrix().isIdentity());
    ASSERT_TRUE(context->currentpoint());
    EXPECT_EQ(NSMakePoint(1, 2), *context->currentpoint());
    // An unmatched grestore is ignored.
    context->grestore();
    // The depth stays at 0 and does not wrap round, although it is unsigned.
    EXPECT_EQ(0u, context->graphicsStateDepth());
}

TEST(DPSContextTest, ConcatAppliesTheNewMatrixFirst)
{
    Ref<DPSContext> context = make<DPSNullContext>();
    context->translate(10, 0);
    context->scale(2, 2);
    context->moveto(1, 1);
    // The point is scaled to (2, 2) first and then moved to (12, 2). The other order would give
    // (22, 2).
    EXPECT_EQ((DPSPoint {12, 2}), devicePoint(*context, 0));
}

TEST(DPSContextTest, RelativeLinesAreInUserSpace)
{
    Ref<DPSContext> context = make<DPSNullContext>();
    context->scale(2, 3);
    context->moveto(1, 1);
    context->rlineto(1, 1);
    // The move lands on (2, 3) in device space and the step of (1, 1) adds another (2, 3). The
    // current point below is taken back through the matrix to (2, 2).
    EXPECT_EQ((DPSPoint {4, 6}), devicePoint(*context, 1));
    EXPECT_EQ(NSMakePoint(2, 2), *context->currentpoint());
}

TEST(DPSContextTest, UserPathsPaintWithoutTouchingTheCurrentPath)
{
    Ref<DPSContext> context = make<DPSNullContext>();
    context->moveto(5, 5);
    context->doUserPath(kSquare, DPSUserPathAction::UFill);
    context->doUserPath(kLine, DPSUserPathAction::UStroke);
    // Filling and stroking must leave no saved state behind, and the path still holds just the
    // point of the first moveto.
    EXPECT_EQ(0u, context->graphicsStateDepth());
    EXPECT_EQ(1u, context->graphicsState().path.points().size());
    context->scale(2, 2);
    context->doUserPath(kLine, DPSUserPathAction::UAppend);
    // Appending does change the current path, under the matrix in force: (10, 0) doubles to (20,
    // 0). It sits at index 1 because the user path's opening move replaces the pending moveto to
    // (5, 5).
    EXPECT_EQ((DPSPoint {20, 0}), devicePoint(*context, 1));
}

TEST(DPSContextTest, MalformedUserPathRaisesBeforeDrawing)
{
    Ref<DPSContext> context = make<DPSNullContext>();
    // Three operators against the two points of kLineCoordinates, so the coordinates run out.
    const unsigned char badOperators[] = {1, 3, 3};
    EXPECT_RAISES(context->doUserPath({kLineCoordinates, badOperators}, DPSUserPathAction::UFill),
                  NSInvalidArgumentException);
    // A depth of 0 shows that the exception left no gsave without its grestore.
    EXPECT_EQ(0u, context->graphicsStateDepth());
}

TEST(DPSContextTest, InsidenessDoesNotDependOnTheMatrix)
{
    Ref<DPSContext> context = make<DPSNullContext>();
    context->rotate(30);
    context->scale(3, 0.5f);
    // Point and path are both in user space, so the same matrix applies to both and cancels out:
    // (5, 5) is inside the 0..10 square and (11, 5) is outside, whatever the rotation and scale.
    EXPECT_TRUE(context->inufill(NSMakePoint(5, 5), kSquare));
    EXPECT_FALSE(context->inueofill(NSMakePoint(11, 5), kSquare));
    // A triangle whose corner (9, 9) lies inside the square, so the two areas overlap.
    const float apertureCoordinates[] = {9, 9, 20, 9, 20, 20};
    const unsigned char apertureOperators[] = {1, 3, 3, 10};
    EXPECT_TRUE(context->inufill({apertureCoordinates, apertureOperators}, kSquare));
}

TEST(DPSContextTest, StrokeInsidenessUsesTheLineWidth)
{
    Ref<DPSContext> context = make<DPSNullContext>();
    context->scale(10, 10);
    context->setlinewidth(2);
    // The width is in user units: 2 reaches 1 to either side of the line, so 0.9 hits and 1.1
    // misses.
    EXPECT_TRUE(context->inustroke(NSMakePoint(5, 0.9f), kLine));
    EXPECT_FALSE(context->inustroke(NSMakePoint(5, 1.1f), kLine));
    // The thinnest line: half a device unit, here a twentieth of a user unit.
    context->setlinewidth(0);
    EXPECT_TRUE(context->inustroke(NSMakePoint(5, 0.04f), kLine));
    EXPECT_FALSE(context->inustroke(NSMakePoint(5, 0.06f), kLine));
}

TEST(DPSContextTest, ShowNeedsAFontAndACurrentPoint)
{
    Ref<DPSContext> context = make<DPSNullContext>();
    // A current point is set first so that the missing font is the only thing to complain about.
    // Later newpath removes the point while the font stays selected.
    context->moveto(0, 0);
    EXPECT_RAISES(context->show("A"), NSGenericException, "show: no font selected");
    context->selectfont("Helvetica", 12);
    context->newpath();
    EXPECT_RAISES(context->show("A"), NSGenericException, "show: no current point");
    EXPECT_RAISES(context->lineto(1, 1), NSGenericException, "lineto: no current point");
}

TEST(DPSContextTest, ValuesAreKeptInRange)
{
    Ref<DPSContext> context = make<DPSNullContext>();
    context->setrgbcolor(-1, 0.5f, 2);
    EXPECT_EQ(DPSColor::rgb(0, 0.5f, 1), context->graphicsState().color);
    context->setalpha(1.5f);
    EXPECT_EQ(1, context->graphicsState().alpha);
    context->setlinewidth(-2);
    // A negative width loses its sign, unlike the colour parts and alpha above, which are cut off
    // at 0 or 1.
    EXPECT_EQ(2, context->currentlinewidth());
}

TEST(PSOperatorsTest, OperatorsGoToTheCurrentContext)
{
    EXPECT_RAISES(PSgsave(), NSGenericException, "No current Display PostScript context");
    Ref<DPSContext> context = make<DPSNullContext>();
    {
        // Makes the context current for this block only; after it there is again no current
        // context.
        DPSContext::CurrentScope focus(*context);
        EXPECT_EQ(context.get(), DPSGetCurrentContext());
        const float matrix[] = {1, 0, 0, 1, 5, 6};
        PSconcat(matrix);
        PSsetcmykcolor(0, 1, 0, 0);
        // The counts are passed because a plain pointer does not carry its length: 8 coordinates
        // and 5 operators. The matrix set above moves the square's first point from (0, 0) to (5,
        // 6).
        PSDoUserPath(kSquareCoordinates, 8, kSquareOperators, 5, DPSUserPathAction::UAppend);
        EXPECT_RAISES(PScompositerect(0, 0, 1, 1, 1), NSInvalidArgumentException);
    }
    EXPECT_EQ(nullptr, DPSGetCurrentContext());
    EXPECT_EQ((DPSPoint {5, 6}), devicePoint(*context, 0));
    EXPECT_EQ(DPSColor::cmyk(0, 1, 0, 0), context->graphicsState().color);
}
