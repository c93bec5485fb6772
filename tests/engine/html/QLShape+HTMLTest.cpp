#include "engine/html/QLShape+HTML.h"

#include "tests/engine/html/HTMLTestSupport.h"
#include "tests/engine/text/TextTestSupport.h"

#include "engine/graphics/QLColor.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/model/QLLine.h"
#include "engine/model/QLOval.h"
#include "engine/model/QLRect.h"
#include "engine/text/QLParagraphStyle.h"

#include <regex>

namespace {

struct LayoutCase {
    const char* name;
    std::function<Ref<QLShape>()> page;
    // Rows of the page's table (spacers not counted), spacer rows, cells placed on the page.
    std::size_t rows;
    std::size_t spacerRows;
    std::size_t placedCells;
    // Fragments that appear in this order.
    std::vector<std::string> inOrder;
};

std::string pageHTML(const Ref<QLShape>& page)
{
    Ref<QLDocumentInfo> document = documentWithPages({page});
    std::vector<std::string> blocks = pageBlocksOf(htmlOf(*document));
    return blocks.size() == 1 ? blocks[0] : std::string();
}

const std::string rowOpen = "<tr><td><table><tr";
const std::string spacerRow = "<tr><td><table><tr><td style=\"height:";

TEST(QLShapeHTML, LaysOutRowsAndColumnsByPlace)
{
    const std::vector<LayoutCase> cases = {
        {"empty page", [] { return pageWithChildren({}); }, 0, 0, 0, {"<table>\n</table>\n"}},
        {"middles overlap: one row, left to right",
         [] {
             return pageWithChildren({htmlTestText("Right", NSMakeRect(300, 700, 100, 20)),
                                      htmlTestText("Left", NSMakeRect(50, 705, 100, 20))});
         },
         1, 1, 2, {">Left<", ">Right<"}},
        {"centre outside the row: rows from the top down",
         [] {
             return pageWithChildren({htmlTestText("Lower", NSMakeRect(50, 600, 100, 20)),
                                      htmlTestText("Upper", NSMakeRect(50, 700, 100, 20))});
         },
         2, 2, 2, {">Upper<", ">Lower<"}},
        {"touches the row's edge only: a row of its own",
         [] {
             return pageWithChildren({htmlTestText("A", NSMakeRect(50, 700, 100, 20)),
                                      htmlTestText("B", NSMakeRect(300, 680, 100, 20))});
         },
         2, 1, 2, {">A<", ">B<"}},
        {"a gap of 0.9 gives no spacer",
         [] {
             return pageWithChildren({htmlTestText("A", NSMakeRect(50, 772, 100, 20)),
                                      htmlTestText("B", NSMakeRect(50, 751.1f, 100, 20))});
         },
         2, 0, 2, {">A<", ">B<"}},
        {"an image is an empty placed cell",
         [] { return pageWithChildren({[] { Ref<QLImage> image = make<QLImage>(); image->setBounds(NSMakeRect(72, 600, 144, 92)); return Ref<QLShape>(image); }()}); },
         1, 1, 1, {"<td style=\"position: absolute; top: 100px; left: 72px; width: 144px;\">\n\t\t</td>"}},
        {"a container is a nested table in a plain cell",
         [] {
             return pageWithChildren({containerWithChildren(NSMakeRect(100, 500, 200, 100),
                                                            {htmlTestText("Inner", NSMakeRect(110, 560, 80, 20))})});
         },
         2, 2, 1, {"<td>\n", "<table>", ">Inner<", "</table>", "</td>"}},
    };
    for (const LayoutCase& layout : cases) {
        SCOPED_TRACE(layout.name);
        std::string html = pageHTML(layout.page());
        EXPECT_EQ(occurrences(html, rowOpen) - occurrences(html, spacerRow), layout.rows) << html;
        EXPECT_EQ(occurrences(html, spacerRow), layout.spacerRows) << html;
        EXPECT_EQ(occurrences(html, "<td style=\"position: absolute"), layout.placedCells) << html;
        std::size_t at = 0;
        for (const std::string& fragment : layout.inOrder) {
            at = html.find(fragment, at);
            ASSERT_NE(at, std::string::npos) << fragment << " in\n" << html;
        }
        EXPECT_EQ(nestingProblem(html), "") << html;
    }
}

TEST(QLShapeHTML, SpacersAndPlacesFollowTheShapes)
{
    // A text 40 below the page's top and 80 from its left; a second row 30 below the first.
    std::string html = pageHTML(pageWithChildren({htmlTestText("First", NSMakeRect(80, 732, 100, 20)),
                                                  htmlTestText("Second", NSMakeRect(130, 682, 100, 20))}));
    EXPECT_NE(html.find(spacerRow + " 40px;\">"), std::string::npos) << html;
    EXPECT_NE(html.find(spacerRow + " 30px;\">"), std::string::npos) << html;
    EXPECT_NE(html.find("<td style=\"width: 80px;\"></td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<tr style=\"height: 20px;\">"), std::string::npos) << html;
    EXPECT_NE(html.find("top: 40px; left: 80px; width: 100px;"), std::string::npos) << html;
    EXPECT_NE(html.find("top: 90px; left: 130px; width: 100px;"), std::string::npos) << html;
}

TEST(QLShapeHTML, NestedCellsArePlacedOnThePageOrInTheirPlacedCell)
{
    // The container shares its column with a rectangle, so the column's cell is placed (at the
    // union, top 192, left 100) and the nested text is measured from that cell.
    Ref<QLShape> rectangle = make<QLRect>();
    rectangle->setBounds(NSMakeRect(100, 500, 200, 100));
    Ref<QLShape> group = containerWithChildren(NSMakeRect(100, 500, 200, 100),
                                               {htmlTestText("Inner", NSMakeRect(150, 520, 80, 20))});
    std::string html = pageHTML(pageWithChildren({rectangle, group}));
    EXPECT_NE(html.find("top: 192px; left: 100px; width: 200px;"), std::string::npos) << html;
    EXPECT_NE(html.find("top: 60px; left: 50px; width: 80px;"), std::string::npos) << html;
    EXPECT_EQ(nestingProblem(html), "") << html;

    // Alone in its column the container's cell is plain: the text is measured from the page.
    html = pageHTML(pageWithChildren({containerWithChildren(NSMakeRect(100, 500, 200, 100),
                                                            {htmlTestText("Inner", NSMakeRect(150, 520, 80, 20))})}));
    EXPECT_NE(html.find("top: 252px; left: 150px; width: 80px;"), std::string::npos) << html;
}

TEST(QLShapeHTML, EveryPageIsItsOwnBlockWithPositionsFromItsTop)
{
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({htmlTestText("One", NSMakeRect(72, 700, 100, 20))}),
                                                      pageWithChildren({htmlTestText("Two", NSMakeRect(72, 700, 100, 20))}),
                                                      pageWithChildren({htmlTestText("Three", NSMakeRect(72, 700, 100, 20))})});
    std::string html = htmlOf(*document);
    std::vector<std::string> blocks = pageBlocksOf(html);
    ASSERT_EQ(blocks.size(), 3u) << html;
    const char* words[] = {">One<", ">Two<", ">Three<"};
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_NE(blocks[index].find("id=\"page-" + std::to_string(index + 1) + "\" style=\"width: 612px; height: 792px;\""),
                  std::string::npos);
        EXPECT_NE(blocks[index].find(words[index]), std::string::npos);
        EXPECT_NE(blocks[index].find("top: 72px; left: 72px;"), std::string::npos);
    }
    EXPECT_LT(html.rfind("</div>"), html.find("</body>"));
    EXPECT_NE(html.find("div.page + div.page { break-before: page; }"), std::string::npos);
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">")) << html;
    EXPECT_EQ(nestingProblem(html), "");
}

TEST(QLShapeHTML, APageGrowsToHoldShapesBelowIt)
{
    std::string html = pageHTML(pageWithChildren({htmlTestText("Row", NSMakeRect(72, -300, 100, 20))}));
    EXPECT_NE(html.find("style=\"width: 612px; height: 1092px;\""), std::string::npos) << html;
}

TEST(QLShapeHTML, RunsBecomeStyledSpansSideBySide)
{
    Ref<QLText> text = make<QLText>();
    text->setBounds(NSMakeRect(0, 0, 300, 20));
    Ref<QLColor> red = QLColor::colorWithDeviceRedGreenBlueAlpha(1, 0, 0.5f, 1);
    text->setAttributedString(attributedText({{"plain ", textAttributes(htmlTestFont("Helvetica", 12))},
                                              {"both", textAttributes(htmlTestFont("Helvetica-BoldOblique", 9.5f),
                                                                      {{"NSColor", red}})}}));
    EXPECT_EQ(ql::html::htmlString(*text),
              "<div><span style=\"font: 12px 'Helvetica', 'Nimbus Sans', sans-serif; color: #000000;\">plain </span>"
              "<span style=\"font: italic bold 9px 'Helvetica', 'Nimbus Sans', sans-serif; color: #ff007f;\">both</span></div>\n");
}

TEST(QLShapeHTML, TextIsEscapedAndPlainASCII)
{
    Ref<QLText> text = htmlTestText("a<b & \"c\" > d \xC3\xA9 \xF0\x9D\x84\x9E \x01", NSMakeRect(0, 0, 300, 20));
    std::string html = ql::html::htmlString(*text);
    EXPECT_NE(html.find(">a&lt;b &amp; &quot;c&quot; &gt; d &#233; &#119070; &#65533;</span>"), std::string::npos) << html;
    for (char c : html)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
}

TEST(QLShapeHTML, ColourComponentsAreHeldToBytes)
{
    Ref<QLText> text = make<QLText>();
    text->setBounds(NSMakeRect(0, 0, 300, 20));
    text->setAttributedString(attributedText(
        {{"x", textAttributes(htmlTestFont("Helvetica", 12),
                              {{"NSColor", QLColor::colorWithDeviceRedGreenBlueAlpha(1.7f, -0.4f, 0.2f, 1)}})}}));
    EXPECT_NE(ql::html::htmlString(*text).find("color: #ff0033;"), std::string::npos);
}

TEST(QLShapeHTML, FilledAndStrokedOutlinesAreDrawnBehindTheTexts)
{
    const std::string drawing = "<svg width=\"144\" height=\"92\" style=\"position: absolute; top: 0px; left: 0px; "
                                "overflow: visible; z-index: -1;\"><path d=\"M";
    struct OutlineCase {
        const char* name;
        Ref<QLShape> shape;
        bool fills;
        bool strokes;
        std::vector<std::string> fragments; // empty: nothing drawn
    };
    const OutlineCase cases[] = {
        {"filled rectangle", make<QLRect>(), true, false,
         {drawing, "0.00 0.00", "144.00 92.00", "Z \" fill=\"#193366\"></path></svg>"}},
        {"stroked oval", make<QLOval>(), false, true,
         {drawing, "C", "\" fill=\"none\" stroke=\"#ff0000\" stroke-width=\"2.50\"></path></svg>"}},
        {"stroked line", make<QLLine>(), false, true, {drawing, " L", "stroke=\"#ff0000\""}},
        {"neither", make<QLRect>(), false, false, {}},
    };
    for (const OutlineCase& outline : cases) {
        SCOPED_TRACE(outline.name);
        outline.shape->setBounds(NSMakeRect(72, 600, 144, 92));
        outline.shape->setColor(QLColor::colorWithDeviceRedGreenBlueAlpha(0.1f, 0.2f, 0.4f, 1));
        outline.shape->setStrokeColor(QLColor::redColor());
        outline.shape->setLineWidth(2.5f);
        outline.shape->setDrawsFill(outline.fills);
        outline.shape->setDrawsStroke(outline.strokes);
        std::string html = pageHTML(pageWithChildren({outline.shape}));
        for (const std::string& fragment : outline.fragments)
            EXPECT_NE(html.find(fragment), std::string::npos) << fragment << " in\n" << html;
        if (outline.fragments.empty()) {
            EXPECT_EQ(html.find("<svg"), std::string::npos) << html;
        }
        EXPECT_EQ(nestingProblem(html), "") << html;
    }
}

TEST(QLShapeHTML, ATurnedTextKeepsItsSizeTurnedAroundItsCentre)
{
    Ref<QLText> label = htmlTestText("Turned", NSMakeRect(100, 400, 200, 20));
    label->rotateBy(90);
    std::string html = pageHTML(pageWithChildren({label}));
    EXPECT_NE(html.find("width: 200px; height: 20px; transform: rotate(-90.00deg);\">"), std::string::npos) << html;
    EXPECT_EQ(nestingProblem(html), "") << html;
}

TEST(QLShapeHTML, AlignedTextStandsInAnAlignedBlock)
{
    const std::pair<int, const char*> cases[] = {{0, nullptr}, {1, "right"}, {2, "center"}};
    for (auto [alignment, align] : cases) {
        SCOPED_TRACE(alignment);
        Ref<QLParagraphStyle> style = make<QLParagraphStyle>(0, 0, 0, 0, 0, 0, alignment, nullptr);
        Ref<QLText> text = make<QLText>();
        text->setBounds(NSMakeRect(0, 0, 300, 20));
        text->setAttributedString(
            attributedText({{"x", textAttributes(htmlTestFont("Helvetica", 12), {{"NSParagraphStyle", style}})}}));
        std::string html = ql::html::htmlString(*text);
        if (align)
            EXPECT_TRUE(html.starts_with(std::string("<div style=\"text-align: ") + align + ";\"><span")) << html;
        else
            EXPECT_TRUE(html.starts_with("<div><span")) << html;
        EXPECT_EQ(nestingProblem("<table><tr><td>" + html + "</td></tr></table>"), "") << html;
    }
}

TEST(QLShapeHTML, LinksKeepWhatNavigatesEscaped)
{
    struct LinkCase {
        const char* url;
        const char* href; // nullptr: no link
    };
    const LinkCase cases[] = {
        {"http://example.com/?a=1&b=\"2\"", "http://example.com/?a=1&amp;b=&quot;2&quot;"},
        {"report.html#top", "report.html#top"},
        {"mailto:sales@example.com", "mailto:sales@example.com"},
        {"Page:2", "#page-2"},
        {"Page:x", nullptr},
        {"javascript:alert(1)", nullptr},
        {" JavaScript:alert(1)", nullptr},
        {"java\tscript:alert(1)", nullptr},
        {"data:text/html,<b>", nullptr},
    };
    for (const LinkCase& link : cases) {
        SCOPED_TRACE(link.url);
        Ref<QLText> text = htmlTestText("Linked", NSMakeRect(72, 700, 100, 20));
        text->setUrl(NSString::stringWithUTF8String(link.url));
        std::string html = pageHTML(pageWithChildren({text}));
        EXPECT_NE(html.find(">Linked<"), std::string::npos);
        if (!link.href) {
            EXPECT_EQ(html.find("<a "), std::string::npos) << html;
            continue;
        }
        EXPECT_NE(html.find(std::string("<a href=\"") + link.href
                            + "\" style=\"position: absolute; top: 0px; left: 0px; width: 100px; height: 20px;\">"),
                  std::string::npos)
            << html;
        EXPECT_EQ(nestingProblem(html), "") << html;
    }
}

TEST(QLShapeHTML, AContainerLinkCoversItsPlace)
{
    Ref<QLShape> group = containerWithChildren(NSMakeRect(100, 500, 200, 100),
                                               {htmlTestText("Inner", NSMakeRect(150, 520, 80, 20))});
    group->setUrl(NSString::stringWithUTF8String("https://example.com/"));
    std::string html = pageHTML(pageWithChildren({group}));
    EXPECT_NE(html.find("<a href=\"https://example.com/\" style=\"position: absolute; top: 192px; left: 100px; "
                        "width: 200px; height: 100px;\"></a>\n"),
              std::string::npos)
        << html;
    EXPECT_LT(html.find("<a href"), html.find(">Inner<"));
}

TEST(QLShapeHTML, TabsFollowTheAncestors)
{
    Ref<QLShape> deepest = QLShape::shape();
    std::vector<Ref<QLShape>> chain {deepest};
    for (int level = 0; level < 8; ++level) {
        Ref<QLShape> parent = QLShape::shape();
        parent->addChild(chain.back());
        chain.push_back(parent);
    }
    // chain[k] has 8 - k ancestors.
    const std::pair<std::size_t, std::size_t> cases[] = {{8, 0}, {7, 3}, {2, 18}, {1, 21}, {0, 21}};
    for (auto [index, tabs] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ql::html::htmlTabsForString(*chain[index], ""), std::string(tabs, '\t'));
        EXPECT_EQ(ql::html::htmlTabsForString(*chain[index], "x\n"), std::string(tabs, '\t'));
        EXPECT_EQ(ql::html::htmlTabsForString(*chain[index], "<td>"), "");
    }
}

TEST(QLShapeHTML, AllShapesHaveChildren)
{
    Ref<QLShape> parent = containerWithChildren(NSMakeRect(0, 0, 10, 10), {QLShape::shape()});
    EXPECT_TRUE(ql::html::allShapesInArrayHaveChildren(*NSArray::array()));
    EXPECT_TRUE(ql::html::allShapesInArrayHaveChildren(*NSArray::arrayWithObject(parent)));
    EXPECT_FALSE(ql::html::allShapesInArrayHaveChildren(*NSArray::arrayWithObjects({parent, QLShape::shape()})));
}

} // namespace
