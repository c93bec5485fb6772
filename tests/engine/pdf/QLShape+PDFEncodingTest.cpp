/*
 * Draws single shapes and small trees of shapes into a content stream and compares the text.
 * writePDF gives a shape's own drawing, while writePDFDeep puts it between q and Q, adds the
 * matrix and the children, and records links on the page. The tests cover the order of the
 * operators, the matrix, nesting with links, and the choice of a writer by class. The last of
 * these registers an extra writer for a shape class defined here.
 */
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/graphics/QLTransform.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLShape.h"
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/QLShape+PDFEncoding.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace ql::pdf;

namespace {

// The location is the centre of the shape: x 50, y 60, width 20 and height 10 cover the rectangle
// from (40, 55) to (60, 65).
template <class Shape = QLShape>
Ref<Shape> shapeAt(float x, float y, float width, float height)
{
    Ref<Shape> shape = make<Shape>();
    shape->setLocationX(x);
    shape->setLocationY(y);
    shape->setWidth(width);
    shape->setHeight(height);
    return shape;
}

// Gives the construction operators of a rectangle as the path writer writes them, so the shape
// tests need not repeat that format.
std::string pathText(NSRect rect)
{
    Ref<PDFFile> file = make<PDFFile>();
    return written([&](NSMutableData& stream) { writePDF(*QLPath::pathWithRect(rect), *file, stream); });
}

// A shape class the engine does not know, and a subclass of it: the PDF writer learns them
// through its table, without a change to any model header.
class TestBadge : public QLRect {
    QL_OBJECT(TestBadge, QLRect)
protected:
    TestBadge() = default;
    TestBadge(const TestBadge&) = default;
};

class TestSmallBadge : public TestBadge {
    QL_OBJECT(TestSmallBadge, TestBadge)
protected:
    TestSmallBadge() = default;
    TestSmallBadge(const TestSmallBadge&) = default;
};

// Writes a fixed mark and ignores the shape, so the output shows which writer was chosen.
void writeBadgePDF(const TestBadge&, PDFFile&, NSMutableData& stream)
{
    appendString(stream, "% badge");
}

std::string shapeText(const QLShape& shape)
{
    Ref<PDFFile> file = makeDatedFile();
    return written([&](NSMutableData& stream) { writePDF(shape, *file, stream); });
}

// Needs a page as well as a file, because links found on the way down are added to the page. Both
// are new for each call, so nothing carries over from one shape to the next.
std::string deepText(QLShape& shape)
{
    Ref<PDFFile> file = makeDatedFile();
    Ref<PDFPage> page = file->newPage();
    return written([&](NSMutableData& stream) { writePDFDeep(shape, *file, stream, *page); });
}

} // namespace

TEST(QLShapePDFEncodingTest, ColourAndWidthComeBeforeThePathAndOnePaintingOperatorAfterIt)
{
    struct Row {
        const char* name;
        bool strokes;
        bool fills;
        float lineWidth;
        const char* prefix;
        const char* painting;
    };
    // The line width is written only when the shape strokes: "fill only" has the width 2, but no
    // "2 w" appears. A shape with neither writes nothing, not even its path.
    const Row rows[] = {
        {"stroke and fill", true, true, 2, "1 0 0 RG 2 w 0 0 1 rg ", "B"},
        {"stroke only", true, false, 0.5f, "1 0 0 RG 0.5 w ", "S"},
        {"fill only", false, true, 2, "0 0 1 rg ", "f"},
        {"hairline", true, false, 0.00001f, "1 0 0 RG 0 w ", "S"},
        {"neither", false, false, 2, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLShape> shape = shapeAt(50, 60, 20, 10);
        shape->setStrokeColor(QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1));
        shape->setColor(QLColor::colorWithCalibratedRedGreenBlueAlpha(0, 0, 1, 1));
        shape->setLineWidth(row.lineWidth);
        shape->setDrawsStroke(row.strokes);
        shape->setDrawsFill(row.fills);
        Ref<PDFFile> file = makeDatedFile();
        // An empty painting operator marks the row that draws nothing, so its path is left out of
        // the expected text too.
        std::string expected = *row.painting ? row.prefix + pathText(NSMakeRect(40, 55, 20, 10)) + row.painting : "";
        EXPECT_EQ(expected, written([&](NSMutableData& stream) { writePDF(*shape, *file, stream); }));
        EXPECT_EQ("q\n" + expected + "\nQ\n", deepText(*shape)) << "the identity writes no matrix";
    }
}

TEST(QLShapePDFEncodingTest, TransformIsWrittenWithClampedNumbers)
{
    Ref<QLShape> shape = shapeAt(0, 0, 10, 10);
    shape->setTranslationX(200000);
    shape->setTranslationY(0.00001f);
    shape->setRoll(90);
    // A quarter turn gives 0 1 -1 0. The cosine of 90 degrees is not exactly 0 in floating point,
    // but it has to be written as 0. The translations follow the same limits, so 200000 becomes
    // 100000 and 0.00001 becomes 0.
    EXPECT_EQ("q\n0 1 -1 0 100000 0 cm\n\nQ\n", deepText(*shape));
}

TEST(QLShapePDFEncodingTest, MatrixOfAMovedShapeIsTheOneItsTransformGives)
{
    // Moved-only shapes are written without building their transform: the text must be the
    // transform's own, identity tolerance included, for them and for the shapes next to them.
    struct Case {
        float translationX, translationY, roll, scaleX, skewX, pointOfRotationX;
    };
    // The rows look for places where a shortcut could differ from the real transform. A negative
    // zero equals 0 but could be printed with its sign, and 0.000009 and 0.00002 lie on either
    // side of 0.00001. Rows with a roll, scale or skew must not be treated as merely moved,
    // whereas a moved rotation point matters once there is a roll.
    const Case cases[] = {
        {0, 0, 0, 1, 0, 0},        {-0.0f, 0, 0, 1, 0, 0},     {-0.0f, -0.0f, 0, 1, 0, 0},
        {10, 20, 0, 1, 0, 0},      {36.5f, 743.25f, 0, 1, 0, 0}, {-12.125f, 0.1f, 0, 1, 0, 0},
        {0.000009f, 0, 0, 1, 0, 0}, {0, -0.000009f, 0, 1, 0, 0}, {0.00002f, 0, 0, 1, 0, 0},
        {200000, -200000, 0, 1, 0, 0}, {1.0f / 3, 2.0f / 3, 0, 1, 0, 0}, {10, 20, -0.0f, 1, 0, 0},
        {10, 20, 90, 1, 0, 0},     {10, 20, 0, 2, 0, 0},       {10, 20, 0, 1, 15, 0},
        {10, 20, 0, 1, 0, -0.0f},  {0, 0, 30, 1, 0, 5},        {0, 0, 0, 0.5f, 0, 0},
    };
    for (const Case& row : cases) {
        Ref<QLShape> shape = shapeAt(0, 0, 10, 10);
        shape->setTranslationX(row.translationX);
        shape->setTranslationY(row.translationY);
        shape->setRoll(row.roll);
        shape->setScaleX(row.scaleX);
        shape->setSkewX(row.skewX);
        shape->setPointOfRotationX(row.pointOfRotationX);
        // The expected text comes from the transform itself, so this test needs no change if the
        // identity tolerance does.
        Ref<QLTransform> matrix = shape->transform();
        std::string expected = "q\n";
        if (!matrix->isEqualToTransform(*QLTransform::identity())) {
            // This is the order in which the cm operator takes its six operands.
            for (double entry : {matrix->a(), matrix->b(), matrix->c(), matrix->d(), matrix->tx(), matrix->ty()})
                expected += PDFNumberDescription(entry) + " ";
            expected += "cm\n";
        }
        expected += "\nQ\n";
        EXPECT_EQ(expected, deepText(*shape)) << row.translationX << " " << row.translationY << " " << row.roll;
    }
}

TEST(QLShapePDFEncodingTest, ChildrenAreDrawnInsideTheirParentAndLinkAfterThem)
{
    // The centre (300, 400) and the size 600 by 800 put the root's lower left corner at the
    // origin, before the translation by (10, 20).
    Ref<QLShape> root = shapeAt(300, 400, 600, 800);
    root->setTranslationX(10);
    root->setTranslationY(20);
    Ref<QLShape> child = shapeAt(100, 100, 50, 20);
    child->setUrl("http://example.com/child"_ns);
    child->setDrawsFill(true);
    Ref<QLShape> grandchild = shapeAt(5, 5, 2, 2);
    grandchild->setUrl("Page:2"_ns);
    child->addChild(grandchild);
    root->addChild(child);

    Ref<PDFFile> file = makeDatedFile();
    Ref<PDFPage> page = file->newPage();
    // The grandchild's link names page 2, so that page has to exist.
    file->newPage();
    std::string content = written([&](NSMutableData& stream) { writePDFDeep(*root, *file, stream, *page); });
    EXPECT_EQ(0u, content.find("q\n1 0 0 1 10 20 cm\n\nq\n")) << content;
    // The grandchild paints nothing, so its block is empty. The two Q's after it close the child
    // and the root, which shows that the blocks are nested and not written one after another.
    std::string tail = "q\n\nQ\nQ\nQ\n";
    // The last occurrence has to start exactly one tail's length before the end, so the content
    // must end with it.
    EXPECT_EQ(content.size() - tail.size(), content.rfind(tail)) << content;
    EXPECT_EQ(3u, occurrences(content, "q\n"));

    std::string pdf = fileBytes(*file);
    std::size_t pageLink = pdf.find("/Dest [");
    std::size_t urlLink = pdf.find("/URI (http://example.com/child)");
    // Both links have to be found before their positions are compared, or the value for "not
    // found" would take part in the comparison.
    ASSERT_NE(std::string::npos, pageLink) << pdf;
    ASSERT_NE(std::string::npos, urlLink);
    EXPECT_LT(pageLink, urlLink) << "a descendant's link comes first";
    // The child covers (75, 90) to (125, 110), and the root's translation moves this by (10, 20).
    // The grandchild's (4, 4) to (6, 6) moves by the same amount: a parent's translation shifts
    // its children, its location does not.
    EXPECT_NE(std::string::npos, pdf.find("/Rect [85 110 135 130]")) << "the child's bounds on the page";
    EXPECT_NE(std::string::npos, pdf.find("/Rect [14 24 16 26]")) << "the grandchild's bounds on the page";
    EXPECT_TRUE(hasValidCrossReferences(pdf));
}

TEST(QLShapePDFEncodingTest, ShapesAreDrawnByTheWriterOfTheirClassOrOfTheNearestSuperclass)
{
    Ref<QLRect> rect = shapeAt<QLRect>(50, 60, 20, 10);
    Ref<TestSmallBadge> badge = shapeAt<TestSmallBadge>(50, 60, 20, 10);
    rect->setDrawsFill(true);
    badge->setDrawsFill(true);
    // If the rectangle drew nothing, the next comparison would hold between two empty strings and
    // prove nothing.
    ASSERT_NE("", shapeText(*rect));
    EXPECT_EQ(shapeText(*rect), shapeText(*badge)) << "no entry along the chain but QLShape's: the outline";

    // Only the function is passed, so the class it serves has to come from the type of its first
    // parameter. Registering has to wait until after the comparison above, which needs the badge
    // to have no entry.
    registerShapeWriter(&writeBadgePDF);
    EXPECT_EQ("% badge", shapeText(*badge)) << "a subclass takes its superclass's entry";
    EXPECT_EQ("% badge", shapeText(*shapeAt<TestBadge>(0, 0, 1, 1)));
    // The search goes from a class up to its superclasses, so an entry for TestBadge does not
    // reach QLRect above it.
    EXPECT_NE("% badge", shapeText(*rect)) << "the entry serves its class and subclasses only";
}
