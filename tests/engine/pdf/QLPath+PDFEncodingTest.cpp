#include "engine/graphics/QLPath.h"

#include "engine/graphics/QLMutablePath.h"
#include "engine/pdf/PDFFile.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A path holding an element code no writer knows.
class BrokenPath : public QLPath {
    QL_OBJECT(BrokenPath, QLPath)
public:
    BrokenPath()
    {
        _elementTypes = {QLMoveToElement, 2};
        _points = {NSMakePoint(0, 0)};
    }
};

} // namespace

TEST(QLPathPDFEncodingTest, ElementsBecomeConstructionOperators)
{
    Ref<QLMutablePath> path = QLPath::path();
    path->moveToPoint(NSMakePoint(0, 0));
    path->lineToPoint(NSMakePoint(10, 0.5f));
    path->curveToPointControlPoint1ControlPoint2(NSMakePoint(5, 6), NSMakePoint(1, 2), NSMakePoint(3, 4));
    path->closePath();
    path->moveToPoint(NSMakePoint(0.00001f, 200000));
    path->lineToPoint(NSMakePoint(-0.00001f, -123456.5f));
    Ref<PDFFile> file = make<PDFFile>();
    EXPECT_EQ("0 0 m 10 0.5 l 1 2 3 4 5 6 c h 0 100000 m 0 -100000 l ",
              written([&](NSMutableData& stream) { path->writePDF(*file, stream); }));
}

TEST(QLPathPDFEncodingTest, PaintingOperatorsFollowTheWindingRule)
{
    Ref<QLMutablePath> path = QLPath::pathWithRect(NSMakeRect(0, 0, 1, 1));
    EXPECT_EQ("f", path->PDFFillOperator()->UTF8String());
    EXPECT_EQ("S", path->PDFStrokeOperator()->UTF8String());
    EXPECT_EQ("B", path->PDFFillAndStrokeOperator()->UTF8String());
    path->setWindingRule(QLEvenOddWindingRule);
    EXPECT_EQ("f*", path->PDFFillOperator()->UTF8String());
    EXPECT_EQ("B*", path->PDFFillAndStrokeOperator()->UTF8String());
    path->setWindingRule(7);
    EXPECT_FALSE(path->PDFFillOperator());
    EXPECT_FALSE(path->PDFFillAndStrokeOperator());
    EXPECT_EQ("S", path->PDFStrokeOperator()->UTF8String());
}

TEST(QLPathPDFEncodingTest, AnUnknownPathElementStopsTheOutput)
{
    Ref<PDFFile> file = make<PDFFile>();
    EXPECT_RAISES(make<BrokenPath>()->writePDF(*file, *NSMutableData::data()), NSGenericException,
                  "Unknown path element type");
}
