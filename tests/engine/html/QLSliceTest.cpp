/*
 * Checks how slices measure, compare and sort, and how shapes are gathered into horizontal slices
 * by their vertical middle. A shape's band is the middle half of its height, so shapeAt(0, 40)
 * covers 10..30. The slices made by horizontalSlice live in state shared by the tests, so each
 * test that calls it resets that state before and after its own work.
 */
#include "engine/html/QLSlice.h"

#include "tests/engine/html/HTMLTestSupport.h"

#include "engine/foundation/NSArray+QuilloraArraySort.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/html/QLShape+Slices.h"
#include "platform/foundation/NSDictionary.h"

namespace {

TEST(QLSlice, MeasuresAndComparesByStart)
{
    // Start lies beyond end on purpose: width() is end minus start, 10 - 30 = -20, while length()
    // and height() drop the sign.
    Ref<QLSlice> slice = QLSlice::sliceForStartEnd(30, 10);
    EXPECT_EQ(slice->length(), 20);
    EXPECT_EQ(slice->width(), -20);
    EXPECT_EQ(slice->height(), 20);
    EXPECT_EQ(slice->compare(QLSlice::sliceForStartEnd(40, 0).get()), NSOrderedAscending);
    EXPECT_EQ(slice->compare(QLSlice::sliceForStartEnd(20, 0).get()), NSOrderedDescending);
    // Equal starts compare the same although the ends, 10 and 90, differ.
    EXPECT_EQ(slice->compare(QLSlice::sliceForStartEnd(30, 90).get()), NSOrderedSame);
}

TEST(QLSlice, SortingOrdersSlicesByCompare)
{
    Ref<NSMutableArray> rows = NSMutableArray::array();
    for (float start : {20.0f, 50.0f, 10.0f}) {
        Ref<NSMutableDictionary> row = NSMutableDictionary::dictionary();
        row->setObjectForKey(QLSlice::sliceForStartEnd(start, start + 5), "slice");
        rows->addObject(row);
    }
    // The ordering fetches each row's "slice" and relies on its compare, so starts 20, 50, 10 come
    // out as 50, 20, 10.
    ql::sortBySortOrderings(*rows, NSArray::arrayWithObject(
        QLSortOrdering::orderingWithKeyOrdering(NSString::stringWithUTF8String("slice"), QLSortOrdering::descending)).get());
    std::vector<float> starts;
    for (const Ref<NSObject>& row : *rows)
        starts.push_back(static_ref_cast<QLSlice>(static_cast<NSDictionary&>(*row).objectForKey("slice"))->start());
    EXPECT_EQ(starts, (std::vector<float> {50, 20, 10}));
}

Ref<QLShape> shapeAt(float y, float height)
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setBounds(NSMakeRect(0, y, 10, height));
    return shape;
}

TEST(QLSlice, AShapeJoinsTheFirstSliceHoldingItsMiddle)
{
    ql::html::resetHorizontalSlices();
    Ref<QLShape> first = shapeAt(0, 40);   // band 10..30, middle 20
    Ref<QLShape> second = shapeAt(100, 40); // band 110..130
    Ref<QLShape> joining = shapeAt(-4, 40); // middle 16: joins the first and widens it to 6
    Ref<QLShape> edge = shapeAt(30, 40);   // middle 50: touches no band's middle
    Ref<QLSlice> slice = ql::html::horizontalSlice(*first);
    EXPECT_NE(ql::html::horizontalSlice(*second), slice);
    EXPECT_EQ(ql::html::horizontalSlice(*joining), slice);
    EXPECT_EQ(slice->start(), 6);
    EXPECT_EQ(slice->end(), 30);
    EXPECT_NE(ql::html::horizontalSlice(*edge), slice);
    // Asked again, a shape answers the slice it joined.
    EXPECT_EQ(ql::html::horizontalSlice(*joining), slice);
    ql::html::resetHorizontalSlices();
    // The old slice is still held here, so a new one cannot take over its address and look equal
    // by chance.
    EXPECT_NE(ql::html::horizontalSlice(*first), slice);
    ql::html::resetHorizontalSlices();
}

TEST(QLSlice, OverlappingSlicesGiveTheEarlierOne)
{
    ql::html::resetHorizontalSlices();
    Ref<QLSlice> low = ql::html::horizontalSlice(*shapeAt(0, 40));       // 10..30
    Ref<QLSlice> high = ql::html::horizontalSlice(*shapeAt(40, 40));     // 50..70
    Ref<QLSlice> wide = ql::html::horizontalSlice(*shapeAt(-60, 240));   // middle 60: joins high, widens to 0..120
    // After this widening 10..30 and 0..120 both hold 20, which sets up the tie below.
    EXPECT_EQ(wide, high);
    EXPECT_EQ(ql::html::horizontalSlice(*shapeAt(8, 24)), low);         // middle 20 lies in both: the first made
    ql::html::resetHorizontalSlices();
}

} // namespace
