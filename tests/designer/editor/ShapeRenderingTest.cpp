// Every kind of shape on screen, compared with the page the PDF writer makes of the same
// document (pdftoppm at 72 dpi): at most 1% of the page's pixels may differ by more than a
// quarter of the grey range, which leaves room for anti-aliased edges and nothing more.
#include "tests/designer/editor/EditorFixture.h"

#include "tests/support/ImageFixtures.h"

#include "designer/editor/QLShape+PostScript.h"

#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLFill.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/graphics/QLStroke.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/model/QLLine.h"
#include "engine/model/QLOval.h"
#include "engine/model/QLPolygon.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLRptShape.h"
#include "engine/model/QLText.h"
#include "engine/text/QLFont.h"

#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"

#include <functional>

namespace {

// A page of 612 × 792 points has 484,704 pixels at 72 dpi, so about 4,847 of them may differ.
constexpr double kAllowedShare = 0.01;
// A quarter of 256 grey levels.
constexpr int kTolerance = 64;

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// A page is a plain shape whose bounds start at the origin and have the page's size. Children are
// added in the order given. The default size is US Letter in points.
Ref<QLShape> page(std::initializer_list<Ref<QLShape>> children, NSSize size = NSMakeSize(612, 792))
{
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, size.width, size.height));
    for (const Ref<QLShape>& child : children)
        page->addChild(child);
    return page;
}

// The pages keep the order of the list. The result serves both as a document to render and as the
// one embedded in a report shape.
Ref<QLDocumentInfo> documentWith(std::initializer_list<Ref<QLShape>> pages)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    for (const Ref<QLShape>& each : pages)
        document->pages()->addObject(each);
    return document;
}

// The caller has to name the shape type, as it cannot be deduced from the bounds.
template <class Shape>
Ref<Shape> shapeIn(NSRect bounds)
{
    Ref<Shape> shape = make<Shape>();
    shape->setBounds(bounds);
    return shape;
}

// The two null cases differ: without a stroke colour the stroke is switched off, while without a
// fill colour the shape keeps whatever fill setting it was made with. The width matters only with
// a stroke.
Ref<QLShape> painted(Ref<QLShape> shape, Ref<QLColor> fill, Ref<QLColor> stroke, float width)
{
    if (fill) {
        shape->setDrawsFill(true);
        shape->setFill(QLFill::fillWithColorStyle(fill, 0));
    }
    shape->setDrawsStroke(stroke != nullptr);
    if (stroke)
        shape->setStroke(QLStroke::strokeWithColorLineWidth(stroke, width));
    return shape;
}

Ref<QLText> textShape(NSRect bounds, const char* string, const char* fontName = "Helvetica", float size = 24)
{
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    Ref<QLFont> font = QLFont::fontWithNameSize(*text(fontName), size);
    // If the font is not found, the attribute is left out and no null goes into the dictionary;
    // the text then has only its colour.
    if (font)
        attributes->setObjectForKey(font, "NSFont");
    attributes->setObjectForKey(QLColor::colorWithCalibratedRedGreenBlueAlpha(0.1f, 0.2f, 0.5f, 1), "NSColor");
    Ref<QLText> shape = shapeIn<QLText>(bounds);
    shape->setAttributedString(NSAttributedString::attributedStringWithString(*text(string), attributes));
    return shape;
}

// The path has its own coordinates, and the polygon stretches it into the 300 × 300 bounds. The
// curve bulges past both of its ends, to x of about 114, so the path is wider than its corner
// points suggest. Closing it adds the straight side back to (0, 0).
Ref<QLShape> curvedPolygon()
{
    Ref<QLMutablePath> path = QLPath::path();
    path->moveToPoint(NSMakePoint(0, 0));
    path->lineToPoint(NSMakePoint(100, 0));
    path->curveToPointControlPoint1ControlPoint2(NSMakePoint(50, 100), NSMakePoint(140, 60), NSMakePoint(90, 110));
    path->closePath();
    Ref<QLPolygon> polygon = make<QLPolygon>();
    polygon->setPath(path);
    polygon->setBounds(NSMakeRect(150, 300, 300, 300));
    return painted(polygon, QLColor::colorWithCalibratedRedGreenBlueAlpha(0.9f, 0.7f, 0.2f, 1), QLColor::blackColor(), 3);
}

// The embedded page is 300 units square and the report shape 400, so screen and PDF have to agree
// on how a page is placed in bounds of another size. It holds a painted rectangle and text, to
// cover both kinds of drawing inside a report.
Ref<QLShape> embeddedReport()
{
    Ref<QLDocumentInfo> embedded = documentWith({page({painted(shapeIn<QLRect>(NSMakeRect(50, 50, 200, 100)),
                                                               QLColor::colorWithCalibratedRedGreenBlueAlpha(0.2f, 0.6f, 0.3f, 1),
                                                               QLColor::blackColor(), 2),
                                                       textShape(NSMakeRect(40, 200, 260, 40), "Embedded")},
                                                      NSMakeSize(300, 300))});
    Ref<QLRptShape> report = make<QLRptShape>();
    report->setBounds(NSMakeRect(100, 200, 400, 400));
    report->setDocumentInfo(embedded);
    return report;
}

Ref<QLShape> group()
{
    Ref<QLShape> group = QLShape::shape();
    group->setBounds(NSMakeRect(100, 100, 400, 400));
    group->addChild(painted(shapeIn<QLOval>(NSMakeRect(120, 120, 150, 150)), QLColor::redColor(), nullptr, 0));
    group->addChild(painted(shapeIn<QLRect>(NSMakeRect(300, 300, 150, 100)), nullptr, QLColor::blueColor(), 6));
    // The roll is set on the group alone, so both children have to turn with it as one. One child
    // has only a fill and the other only a stroke.
    group->setRoll(15);
    return group;
}

Ref<QLShape> jpegImage()
{
    // Four bands of colour, so that scaling and orientation both show.
    JPEGFixture fixture;
    fixture.width = 16;
    fixture.height = 16;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Top sets red, left sets green, and blue tells the diagonals apart. The quarters
            // become (230, 200, 40), (230, 60, 220), (20, 200, 220) and (20, 60, 40), no two
            // alike, so a flip or a turn cannot go unseen.
            bool top = y < 8;
            bool left = x < 8;
            fixture.pixels += static_cast<char>(top ? 230 : 20);
            fixture.pixels += static_cast<char>(left ? 200 : 60);
            fixture.pixels += static_cast<char>(top == left ? 40 : 220);
        }
    }
    // The 16 × 16 picture is stretched unevenly, 20 times across and 12.5 times up, so mixing up
    // the two axes would show.
    Ref<QLImage> image = shapeIn<QLImage>(NSMakeRect(150, 300, 320, 200));
    image->setImageData(QLImageData::imageDataWithDataNameType(NSData::dataWithBytes(jpegFile(fixture)), *text("bands"), *text("jpg")));
    return image;
}

// The name ends up in the test's name and in those of the kept images, so it must be unique and
// made of letters and digits. The shape comes from a function because the cases are listed before
// any fixture is set up; it is built inside the running test.
struct ShapeCase {
    const char* name;
    std::function<Ref<QLShape>()> make;
};

class ShapeRenderingTest : public EditorTest, public ::testing::WithParamInterface<ShapeCase> {};

} // namespace

TEST_P(ShapeRenderingTest, ScreenAgreesWithThePDF)
{
    // One document feeds both renderings, so a difference can only come from the way it is drawn.
    Ref<QLDocumentInfo> document = documentWith({page({GetParam().make()})});
    Ref<DrawView> view = viewShowing(document);
    QImage screen = render(*view);
    QImage printed = renderPDF(*document);
    // Both images are kept before the first assertion, so that they are there to look at when the
    // comparison fails.
    keep(screen, (std::string("shape-") + GetParam().name + "-screen").c_str());
    keep(printed, (std::string("shape-") + GetParam().name + "-pdf").c_str());
    // The images are compared pixel by pixel, which needs equal sizes; the test stops here
    // otherwise.
    ASSERT_EQ(screen.size(), printed.size());
    // Something was drawn at all, else an empty page would agree with an empty PDF.
    EXPECT_GT(darkShare(printed, printed.rect(), 250), 0.001);
    EXPECT_LT(differingShare(screen, printed, kTolerance), kAllowedShare) << GetParam().name;
}

// Runs the comparison once for each shape below. The function at the end uses the case's name in
// place of a running number.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ShapeRenderingTest,
    ::testing::Values(
        ShapeCase {"rect",
                   [] {
                       return painted(shapeIn<QLRect>(NSMakeRect(100, 500, 300, 150)),
                                      QLColor::colorWithCalibratedRedGreenBlueAlpha(0.11f, 0.23f, 0.42f, 1),
                                      QLColor::colorWithCalibratedRedGreenBlueAlpha(0.8f, 0.1f, 0.1f, 1), 5);
                   }},
        ShapeCase {"oval",
                   [] {
                       return painted(shapeIn<QLOval>(NSMakeRect(150, 250, 300, 200)), QLColor::grayColor(),
                                      QLColor::blackColor(), 2);
                   }},
        ShapeCase {"line", [] { return painted(shapeIn<QLLine>(NSMakeRect(80, 100, 400, 500)), nullptr, QLColor::blackColor(), 4); }},
        ShapeCase {"polygon", curvedPolygon},
        ShapeCase {"text",
                   [] {
                       // At 24 points the sentence is wider than the 460 points of the box, so the
                       // line breaks are compared as well as the letters.
                       return textShape(NSMakeRect(72, 400, 460, 120),
                                        "Quillora lays out this text once and shows it on screen as it prints.");
                   }},
        ShapeCase {"image", jpegImage},
        ShapeCase {"group", group},
        ShapeCase {"embeddedReport", embeddedReport}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// Checks single pixels against expected colours instead of comparing with a PDF. Strokes are off
// in both rectangles, so that their edges show nothing but the fill.
TEST_F(EditorTest, BevelledFillsAndImageTilesShowOnScreen)
{
    Ref<QLRect> raised = shapeIn<QLRect>(NSMakeRect(100, 100, 100, 100));
    raised->setDrawsStroke(false);
    raised->setDrawsFill(true);
    raised->setFill(QLFill::fillWithColorStyle(QLColor::colorWithCalibratedWhiteAlpha(0.8f, 1), 1));
    // A 2 × 1 picture, red then blue, tiled over the rectangle.
    GIFFixture gif;
    gif.width = 2;
    // The lengths are given because the data contains zero bytes, at which a plain C string would
    // end. The map has two colours of three bytes, and the pixels are indexes into it: 0 is red, 1
    // is blue.
    gif.globalColorMap = std::string("\xff\x00\x00\x00\x00\xff", 6);
    // The smallest code size GIF allows, even for a picture of two colours.
    gif.codeSize = 2;
    gif.pixels = std::string("\x00\x01", 2);
    Ref<QLRect> tiled = shapeIn<QLRect>(NSMakeRect(300, 100, 100, 100));
    tiled->setDrawsStroke(false);
    tiled->setDrawsFill(true);
    tiled->setFill(QLFill::fillWithColorStyleImageData(
        QLColor::whiteColor(), 0,
        QLImageData::imageDataWithDataNameType(NSData::dataWithBytes(gifFile(gif)), *text("pair"), *text("gif"))));
    QImage image = render(*viewShowing(documentWith({page({raised, tiled})})));
    keep(image, "fills");
    // Takes coordinates counted from the bottom of the page, as the shapes use them, while image
    // rows count from the top. On a page 792 high, y = 99 is row 692.
    auto at = [&](int x, int y) { return image.pixelColor(x, image.height() - 1 - y); };
    // The black copy shows two points beyond the bottom-right edges; the face is the fill.
    EXPECT_LT(at(201, 99).lightness(), 60);
    // The face is white at 0.8, and 0.8 × 255 = 204.
    EXPECT_NEAR(at(150, 150).lightness(), 204, 6);
    // Tiles of the picture: red and blue columns inside the rectangle, white outside.
    QColor left = at(300, 150);
    // The neighbouring column must already be the other colour: one pixel for each pixel of the
    // picture, with no blending between them.
    QColor right = at(301, 150);
    EXPECT_GT(left.red(), 200);
    EXPECT_GT(right.blue(), 200);
    // 20 points past the right edge at x = 400, where the page must still be untouched, so the
    // tiling stops at the rectangle.
    EXPECT_EQ(at(420, 150), QColor(Qt::white));
}
