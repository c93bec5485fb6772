/*
 * Writes paths into a content stream and compares the text with the expected PDF operators.
 * Construction operators come from the path's elements, painting operators from its winding rule.
 * A path class with a corrupt element list covers the case in which writing has to stop with an
 * exception.
 */
#include "engine/graphics/QLMutablePath.h"
#include "engine/graphics/QLPath.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/QLPath+PDFEncoding.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace ql::pdf;

namespace {

// A path holding an element code no writer knows.
class BrokenPath : public QLPath {
    QL_OBJECT(BrokenPath, QLPath)
protected:
    BrokenPath()
    {
        // The first element is a valid move with its one point, so the exception can only come
        // from the code 2 after it.
        _elementTypes = {QLMoveToElement, 2};
        _points = {NSMakePoint(0, 0)};
    }
    BrokenPath(const BrokenPath&) = default;
};

} // namespace

TEST(QLPathPDFEncodingTest, ElementsBecomeConstructionOperators)
{
    Ref<QLMutablePath> path = QLPath::path();
    path->moveToPoint(NSMakePoint(0, 0));
    path->lineToPoint(NSMakePoint(10, 0.5f));
    // The end point is the first argument here but the last operand in PDF, so the expected text
    // is "1 2 3 4 5 6 c".
    path->curveToPointControlPoint1ControlPoint2(NSMakePoint(5, 6), NSMakePoint(1, 2), NSMakePoint(3, 4));
    path->closePath();
    // Coordinates beyond 100000 in either direction are cut to that limit, and tiny ones become 0
    // without a minus sign.
    path->moveToPoint(NSMakePoint(0.00001f, 200000));
    path->lineToPoint(NSMakePoint(-0.00001f, -123456.5f));
    Ref<PDFFile> file = make<PDFFile>();
    EXPECT_EQ("0 0 m 10 0.5 l 1 2 3 4 5 6 c h 0 100000 m 0 -100000 l ",
              written([&](NSMutableData& stream) { writePDF(*path, *file, stream); }));
}

TEST(QLPathPDFEncodingTest, PaintingOperatorsFollowTheWindingRule)
{
    Ref<QLMutablePath> path = QLPath::pathWithRect(NSMakeRect(0, 0, 1, 1));
    EXPECT_EQ("f", PDFFillOperator(*path)->UTF8String());
    EXPECT_EQ("S", PDFStrokeOperator(*path)->UTF8String());
    EXPECT_EQ("B", PDFFillAndStrokeOperator(*path)->UTF8String());
    path->setWindingRule(QLEvenOddWindingRule);
    EXPECT_EQ("f*", PDFFillOperator(*path)->UTF8String());
    EXPECT_EQ("B*", PDFFillAndStrokeOperator(*path)->UTF8String());
    // 7 is no winding rule. The operators that fill then come back null, so callers have to check
    // them, while stroking does not depend on the rule.
    path->setWindingRule(7);
    EXPECT_FALSE(PDFFillOperator(*path));
    EXPECT_FALSE(PDFFillAndStrokeOperator(*path));
    EXPECT_EQ("S", PDFStrokeOperator(*path)->UTF8String());
}

TEST(QLPathPDFEncodingTest, AnUnknownPathElementStopsTheOutput)
{
    Ref<PDFFile> file = make<PDFFile>();
    EXPECT_RAISES(writePDF(*make<BrokenPath>(), *file, *NSMutableData::data()), NSGenericException,
                  "Unknown path element type");
}
