#include "engine/model/QLShape.h"

#include "tests/engine/report/ReportTestSupport.h"

#include "engine/report/QLGrowPlaceholderShape.h"

#include <cmath>

namespace {

// A shape that needs a fixed height, like a text whose laid-out text is taller than its box.
class NeedyShape : public QLShape {
    QL_OBJECT(NeedyShape, QLShape)
protected:
    NeedyShape() = default;
    NeedyShape(const NeedyShape&) = default;

public:
    float desiredHeight() override { return need > 0 ? need : QLShape::desiredHeight(); }
    float need = 0;
};

// Children are placed by their translation; their own coordinates stay centred.
Ref<QLShape> shapeWithFrame(NSRect frame)
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setBoundsInParentCoords(frame);
    return shape;
}

float distanceToTop(const QLShape& parent, const QLShape& child)
{
    return NSMaxY(parent.bounds()) - NSMaxY(child.boundsInParentCoords());
}

float distanceToBottom(const QLShape& parent, const QLShape& child)
{
    return NSMinY(child.boundsInParentCoords()) - NSMinY(parent.bounds());
}

// A row 200 x 100 with a shape above, one that needs 50 instead of 20, and one below.
struct Row {
    Ref<QLShape> row = shapeWithFrame(NSMakeRect(-100, -50, 200, 100));
    Ref<QLShape> above = shapeWithFrame(NSMakeRect(-50, 30, 100, 15));
    Ref<NeedyShape> needy = make<NeedyShape>();
    Ref<QLShape> below = shapeWithFrame(NSMakeRect(-50, -45, 100, 15));

    Row()
    {
        needy->setBoundsInParentCoords(NSMakeRect(-50, -10, 100, 20));
        needy->setHeightSizesToFit(true);
        needy->setOnlyHeightStretches();
        needy->need = 50;
        row->setChildren(NSArray::arrayWithObjects({above, needy, below}));
    }
};

} // namespace

TEST(QLShapeGrowFilledCopyTest, RowGrowsByWhatItsChildLacks)
{
    Row row;
    EXPECT_TRUE(row.row->hasChildrenWhoNeedToGrow());
    Ref<QLShape> filled = row.row->filledCopy();
    row.row->growFilledCopy(*filled);
    EXPECT_NEAR(130, std::fabs(filled->height()), 0.01);
    QLShape& grown = filled->childAtIndex(1);
    EXPECT_NEAR(50, std::fabs(grown.height()), 0.01);
    EXPECT_NEAR(5, distanceToTop(*filled, filled->childAtIndex(0)), 0.01);
    EXPECT_NEAR(15, std::fabs(filled->childAtIndex(0).height()), 0.01);
    EXPECT_NEAR(5, distanceToBottom(*filled, filled->childAtIndex(2)), 0.01);
    EXPECT_FALSE(filled->hasChildrenWhoNeedToGrow());
    // The stretch flags are the template's again.
    EXPECT_EQ(row.above->topMarginStretches(), filled->childAtIndex(0).topMarginStretches());
    EXPECT_EQ(row.below->bottomMarginStretches(), filled->childAtIndex(2).bottomMarginStretches());
    // The template itself keeps its size.
    EXPECT_EQ(100, row.row->height());
}

TEST(QLShapeGrowFilledCopyTest, GroupThatGrowsInsideItselfGrowsItsParent)
{
    Row inner;
    inner.row->setHeightSizesToFit(true);
    Ref<QLShape> outer = shapeWithFrame(NSMakeRect(-150, -100, 300, 200));
    outer->addChild(inner.row);
    inner.row->setOnlyHeightStretches();
    Ref<QLShape> filled = outer->filledCopy();
    outer->growFilledCopy(*filled);
    QLShape& grownRow = filled->childAtIndex(0);
    EXPECT_FALSE(dynamic_cast<QLGrowPlaceholderShape*>(&grownRow));
    EXPECT_NEAR(130, std::fabs(grownRow.height()), 0.01);
    EXPECT_NEAR(230, std::fabs(filled->height()), 0.01);
    EXPECT_NEAR(50, std::fabs(grownRow.childAtIndex(1).height()), 0.01);
}

TEST(QLShapeGrowFilledCopyTest, NeighboursInTheBandIncludeTheirOwnNeighbours)
{
    // Two shapes stacked above the child, one beside it; the parent is 200 high.
    Ref<QLShape> parent = shapeWithFrame(NSMakeRect(-100, -100, 200, 200));
    Ref<QLShape> child = shapeWithFrame(NSMakeRect(-20, -10, 40, 20));
    Ref<QLShape> near = shapeWithFrame(NSMakeRect(-30, 20, 20, 20));
    Ref<QLShape> far = shapeWithFrame(NSMakeRect(-90, 60, 100, 20));
    Ref<QLShape> beside = shapeWithFrame(NSMakeRect(50, -10, 20, 20));
    parent->setChildren(NSArray::arrayWithObjects({child, near, far, beside}));
    Ref<NSArray> above = parent->childrenWithPositionRelativeToChildFromFilledCopy(0, *child, nullptr);
    ASSERT_TRUE(above);
    EXPECT_EQ(2u, above->count());
    EXPECT_TRUE(above->containsObject(near.get()));
    EXPECT_TRUE(above->containsObject(far.get()));
    EXPECT_EQ(nullptr, parent->childrenWithPositionRelativeToChildFromFilledCopy(1, *child, nullptr));

    Ref<QLShape> filled = parent->filledCopy();
    Ref<NSArray> filledAbove
        = parent->childrenWithPositionRelativeToChildFromFilledCopy(0, filled->childAtIndex(0), filled.get());
    ASSERT_TRUE(filledAbove);
    EXPECT_TRUE(filledAbove->containsObject(&filled->childAtIndex(1)));
    EXPECT_TRUE(filledAbove->containsObject(&filled->childAtIndex(2)));
}

// A label: a frame around a text that needs 50 instead of 20. Shapes that start above the text
// and reach down past it stretch with it; others keep their places above or below.
TEST(QLShapeGrowFilledCopyTest, AShapeEnclosingAGrowingChildStretchesWithIt)
{
    struct EncloserCase {
        const char* name;
        NSRect frame;
        // Expected in the grown copy: the frame's top distance and height.
        float top;
        float height;
    };
    const EncloserCase cases[] = {
        {"frame around the text", NSMakeRect(-60, -20, 120, 40), 30, 70},
        {"frame from the top down past the text", NSMakeRect(-60, -30, 120, 80), 0, 110},
        {"frame wholly below the text", NSMakeRect(-60, -45, 120, 10), 115, 10},
    };
    for (const EncloserCase& test : cases) {
        SCOPED_TRACE(test.name);
        Ref<QLShape> label = shapeWithFrame(NSMakeRect(-100, -50, 200, 100));
        Ref<NeedyShape> text = make<NeedyShape>();
        text->setBoundsInParentCoords(NSMakeRect(-50, -10, 100, 20));
        text->setHeightSizesToFit(true);
        text->need = 50;
        Ref<QLShape> frame = shapeWithFrame(test.frame);
        frame->setOnlyTopAndRightMarginStretches();
        label->setChildren(NSArray::arrayWithObjects({frame, text}));
        Ref<QLShape> filled = label->filledCopy();
        label->growFilledCopy(*filled);
        ASSERT_NEAR(130, std::fabs(filled->height()), 0.01);
        EXPECT_NEAR(test.top, distanceToTop(*filled, filled->childAtIndex(0)), 0.01);
        EXPECT_NEAR(test.height, std::fabs(filled->childAtIndex(0).height()), 0.01);
        // The text keeps its distance to the top.
        EXPECT_NEAR(40, distanceToTop(*filled, filled->childAtIndex(1)), 0.01);
    }
}
