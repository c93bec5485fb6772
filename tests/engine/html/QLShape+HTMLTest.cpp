/*
 * Builds small pages and texts in memory, has them written as HTML and compares the result with
 * exact fragments, counts and nesting. Page tests go through pageHTML, which makes a one-page
 * document and spells its generated classes out as declarations, so the expected strings name real
 * styles instead of class numbers. Tests of a text's own content go through textHTML, which uses
 * the current style sheet and so has to reset it first. Shapes are measured up from the page's
 * bottom and HTML down from its top, so on a page 792 high an expected top is 792 - (y + height).
 */
#include "engine/html/QLShape+HTML.h"

#include "engine/html/HTMLStyleSheet.h"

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

// One page and what its HTML must hold. The page is a function, so its shapes are built only when
// the loop reaches the case, inside the trace that names it.
struct LayoutCase {
    const char* name;
    std::function<Ref<QLShape>()> page;
    // Rows and cells of the page's tables.
    std::size_t rows;
    // Counts the cells that carry attributes, written "<td " with a space. The bare "<td>" that
    // wraps a row's inner table is left out.
    std::size_t cells;
    // Fragments that appear in this order.
    std::vector<std::string> inOrder;
};

// The page's block, its classes written out as declarations.
std::string pageHTML(const Ref<QLShape>& page)
{
    // Classes are spelled out on the whole document before the block is cut from it, because the
    // style element that defines them lies outside the page's block.
    Ref<QLDocumentInfo> document = documentWithPages({page});
    std::vector<std::string> blocks = pageBlocksOf(withDeclarations(htmlOf(*document)));
    // Any other number of blocks gives an empty string, in which a search for an expected fragment
    // fails.
    return blocks.size() == 1 ? blocks[0] : std::string();
}

TEST(QLShapeHTML, LaysOutRowsAndColumnsByPlace)
{
    const std::vector<LayoutCase> cases = {
        {"empty page", [] { return pageWithChildren({}); }, 0, 0, {"<table>\n</table>\n"}},
        {"middles overlap: one row, left to right",
         [] {
             // The right text spans 700 to 720 and the left one 705 to 725. Their middles, 710 and
             // 715, each lie within the other's span, so both share a row and the smaller x comes
             // first although it was added second.
             return pageWithChildren({htmlTestText("Right", NSMakeRect(300, 700, 100, 20)),
                                      htmlTestText("Left", NSMakeRect(50, 705, 100, 20))});
         },
         1, 2, {">Left<", ">Right<"}},
        {"centre outside the row: rows from the top down",
         [] {
             // The spans 600 to 620 and 700 to 720 are apart. The higher y is nearer the top of
             // the page, so "Upper" is written first although it was added second.
             return pageWithChildren({htmlTestText("Lower", NSMakeRect(50, 600, 100, 20)),
                                      htmlTestText("Upper", NSMakeRect(50, 700, 100, 20))});
         },
         2, 2, {">Upper<", ">Lower<"}},
        {"touches the row's edge only: a row of its own",
         [] {
             // A's bottom and B's top are both 700. A shared edge is not enough to share a row,
             // even though the texts stand side by side in x.
             return pageWithChildren({htmlTestText("A", NSMakeRect(50, 700, 100, 20)),
                                      htmlTestText("B", NSMakeRect(300, 680, 100, 20))});
         },
         2, 2, {">A<", ">B<"}},
        {"0.9 apart: two rows",
         [] {
             // A spans 772 to 792 and B 751.1 to 771.1, which leaves a gap of 0.9. A gap of less
             // than a point still parts the rows.
             return pageWithChildren({htmlTestText("A", NSMakeRect(50, 772, 100, 20)),
                                      htmlTestText("B", NSMakeRect(50, 751.1f, 100, 20))});
         },
         2, 2, {">A<", ">B<"}},
        {"an image is an empty placed cell",
         [] { return pageWithChildren({[] { Ref<QLImage> image = make<QLImage>(); image->setBounds(NSMakeRect(72, 600, 144, 92)); return Ref<QLShape>(image); }()}); },
         1, 1, {"<td class=\"c\" style=\"left:72pt;top:100pt\"></td>"}},
        {"a container is a nested table in a cell at its place",
         [] {
             // The container's top is 792 - (500 + 100) = 192. The counts take in both levels: one
             // row and one cell for the container, and one of each for the text inside it.
             return pageWithChildren({containerWithChildren(NSMakeRect(100, 500, 200, 100),
                                                            {htmlTestText("Inner", NSMakeRect(110, 560, 80, 20))})});
         },
         2, 2, {"<td class=\"c\" style=\"left:100pt;top:192pt\">", "<table>", ">Inner<", "</table>", "</td>"}},
    };
    for (const LayoutCase& layout : cases) {
        SCOPED_TRACE(layout.name);
        std::string html = pageHTML(layout.page());
        // A row is written as a table of its own inside a plain cell, so this sequence of tags
        // appears once for each row, nested rows included.
        EXPECT_EQ(occurrences(html, "<tr><td><table><tr>"), layout.rows) << html;
        EXPECT_EQ(occurrences(html, "<td "), layout.cells) << html;
        std::size_t at = 0;
        for (const std::string& fragment : layout.inOrder) {
            // The search resumes from the last hit, which is what checks the order. It does not
            // step past that hit, so two equal fragments in a row would match the same place.
            at = html.find(fragment, at);
            ASSERT_NE(at, std::string::npos) << fragment << " in\n" << html;
        }
        EXPECT_EQ(nestingProblem(html), "") << html;
    }
}

TEST(QLShapeHTML, PlacesFollowTheShapesInPoints)
{
    // A text 40 below the page's top and 80 from its left; a second row 30 below the first.
    std::string html = pageHTML(pageWithChildren({htmlTestText("First", NSMakeRect(80, 732, 100, 20)),
                                                  htmlTestText("Second", NSMakeRect(130, 682.5f, 100, 20))}));
    // The first text's top edge is at 732 + 20 = 752, and 792 - 752 = 40.
    EXPECT_NE(html.find("left:80pt;top:40pt;width:100pt;height:20pt;"), std::string::npos) << html;
    // The second text's top edge is at 682.5 + 20 = 702.5, and 792 - 702.5 = 89.5. The half point
    // must survive without rounding.
    EXPECT_NE(html.find("left:130pt;top:89.5pt;width:100pt;height:20pt;"), std::string::npos) << html;
    EXPECT_EQ(html.find("px"), std::string::npos) << html;
}

TEST(QLShapeHTML, NestedCellsArePlacedInTheirPlacedCell)
{
    // The container shares its column with a rectangle, so the column's cell is placed (at the
    // union, top 192, left 100), the container's block in it, and the nested text in that.
    Ref<QLShape> rectangle = make<QLRect>();
    rectangle->setBounds(NSMakeRect(100, 500, 200, 100));
    // The children's frames are given in the page's coordinates, like the container's own. The
    // inner text therefore lies 150 - 100 = 50 from the container's left and 600 - 540 = 60 below
    // its top.
    Ref<QLShape> group = containerWithChildren(NSMakeRect(100, 500, 200, 100),
                                               {htmlTestText("Inner", NSMakeRect(150, 520, 80, 20))});
    std::string html = pageHTML(pageWithChildren({rectangle, group}));
    EXPECT_NE(html.find("<td class=\"c\" style=\"left:100pt;top:192pt\">"), std::string::npos) << html;
    EXPECT_NE(html.find("left:50pt;top:60pt;width:80pt;height:20pt;"), std::string::npos) << html;
    EXPECT_EQ(nestingProblem(html), "") << html;

    // Alone in its column the container's cell stands at its place: the text is measured from it.
    html = pageHTML(pageWithChildren({containerWithChildren(NSMakeRect(100, 500, 200, 100),
                                                            {htmlTestText("Inner", NSMakeRect(150, 520, 80, 20))})}));
    // The expected place is the same as with the rectangle: whether or not the column is shared,
    // the nested text is measured from the container and not from the page.
    EXPECT_NE(html.find("left:50pt;top:60pt;width:80pt;height:20pt;"), std::string::npos) << html;
}

// A cell's shapes are read top to bottom, then left to right, whatever order they were added in:
// a label's frame makes one cell of the texts whose middles lie in its middle.
TEST(QLShapeHTML, ACellsShapesFollowInReadingOrder)
{
    Ref<QLShape> frame = make<QLRect>();
    frame->setBounds(NSMakeRect(100, 500, 200, 140));
    // The outline needs a stroke to leave an "<svg" in the HTML, which the order check below looks
    // for first.
    frame->setDrawsStroke(true);
    // The children are added out of reading order on purpose. By top edge they are the frame at
    // 640, Name at 600, Left and Right both at 578, and City at 556; x decides between Left at 140
    // and Right at 181.
    Ref<QLShape> label = containerWithChildren(NSMakeRect(100, 500, 200, 140),
                                               {frame, htmlTestText("City", NSMakeRect(120, 536, 160, 20)),
                                                htmlTestText("Name", NSMakeRect(120, 580, 160, 20)),
                                                htmlTestText("Right", NSMakeRect(181, 558, 99, 20)),
                                                htmlTestText("Left", NSMakeRect(140, 558, 40, 20))});
    std::string html = pageHTML(pageWithChildren({label}));
    // One cell is the label's own and the other holds the frame and all four texts together. More
    // cells would mean that the frame no longer gathers the texts.
    EXPECT_EQ(occurrences(html, "<td "), 2u) << html;
    std::size_t at = 0;
    for (const char* word : {"<svg", ">Name<", ">Left<", ">Right<", ">City<"}) {
        at = html.find(word, at);
        ASSERT_NE(at, std::string::npos) << word << " in\n" << html;
    }
}

TEST(QLShapeHTML, EveryPageIsItsOwnBlockOfItsSizeWithPositionsFromItsTop)
{
    Ref<QLShape> landscape = pageWithChildren({htmlTestText("Two", NSMakeRect(72, 500, 100, 20))});
    // The new bounds turn this page alone to 792 by 612, so the document mixes two sizes. Its
    // text's top becomes 612 - 520 = 92, where the other pages have 792 - 720 = 72.
    landscape->setBounds(NSMakeRect(0, 0, 792, 612));
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({htmlTestText("One", NSMakeRect(72, 700, 100, 20))}),
                                                      landscape,
                                                      pageWithChildren({htmlTestText("Three", NSMakeRect(72, 700, 100, 20))})});
    std::string raw = htmlOf(*document);
    std::string html = withDeclarations(raw);
    std::vector<std::string> blocks = pageBlocksOf(html);
    ASSERT_EQ(blocks.size(), 3u) << html;
    const char* words[] = {">One<", ">Two<", ">Three<"};
    const char* sizes[] = {"width:612pt;page:s612x792;height:792pt", "width:792pt;page:s792x612;height:612pt",
                           "width:612pt;page:s612x792;height:792pt"};
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        SCOPED_TRACE(index);
        // The ids count from 1. Links written as "Page:2" point to "#page-2", so the two forms
        // have to stay in step.
        EXPECT_TRUE(blocks[index].starts_with("<div class=\"page\" css=\"" + std::string(sizes[index]) + "\" id=\"page-"
                                              + std::to_string(index + 1) + "\">"))
            << blocks[index];
        EXPECT_NE(blocks[index].find(words[index]), std::string::npos);
        EXPECT_NE(blocks[index].find("left:72pt;top:" + std::string(index == 1 ? "92" : "72") + "pt;"), std::string::npos);
    }
    // The size is part of the rule's name, so pages one and three share a rule while the landscape
    // page has its own. Each block picks its rule through the "page" declaration.
    EXPECT_NE(raw.find("@page s612x792{size:612pt 792pt;margin:0}"), std::string::npos);
    EXPECT_NE(raw.find("@page s792x612{size:792pt 612pt;margin:0}"), std::string::npos);
    EXPECT_LT(html.rfind("</div>"), html.find("</body>"));
    // The selector matches a block that directly follows another, so the first page gets no break
    // before it and no blank sheet comes out in front.
    EXPECT_NE(html.find("div.page+div.page{break-before:page}"), std::string::npos);
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">")) << html;
    // The 6 is the length of "<body>". The nesting check gets only what lies between the body's
    // tags.
    std::size_t body = raw.find("<body>") + 6;
    EXPECT_EQ(nestingProblem(raw.substr(body, raw.find("</body>") - body)), "");
}

// Shapes below the page make its block as many pages tall as they need; a cut falls between
// shapes, and what lies below it starts the next printed page.
TEST(QLShapeHTML, APageGrowsByWholePagesCutBetweenShapes)
{
    std::string html = pageHTML(pageWithChildren({htmlTestText("Row", NSMakeRect(72, -300, 100, 20)),
                                                  htmlTestText("Straddles", NSMakeRect(72, -10, 100, 20)),
                                                  htmlTestText("Last", NSMakeRect(72, -900, 100, 20))}));
    // Three pages of 792 make 2376. "Last" would end 792 + 900 = 1692 below the top, or 1702 once
    // it has moved down with the rest, and both lie past the second page's end at 1584.
    EXPECT_NE(html.find("height:2376pt\""), std::string::npos) << html;
    // The text 782 to 802 below the top would cross the first cut at 792: it starts page 2, and
    // what lies below it moves down with it.
    EXPECT_NE(html.find("left:72pt;top:792pt;width:100pt;height:20pt;"), std::string::npos) << html;
    // "Row" would start at 792 + 280 = 1072. The straddling text moved from 782 to 792, and the
    // same 10 points are added here.
    EXPECT_NE(html.find("left:72pt;top:1082pt;width:100pt;height:20pt;"), std::string::npos) << html;
}

// The content of a text with its classes written out as declarations.
struct TextHTML {
    // Styles of the text's own box, among them the font and colour of its first run.
    std::string declarations;
    // What stands inside the box: escaped characters, with spans for runs whose style differs from
    // the box's.
    std::string body;
};

TextHTML textHTML(const QLText& text)
{
    // The order matters: reset the current sheet, convert the text, then read the rules, since the
    // conversion is what registers the classes that the body uses.
    ql::html::HTMLStyleSheet::current().reset();
    ql::html::HTMLContent content = ql::html::htmlString(text);
    std::string rules = "<style>" + ql::html::HTMLStyleSheet::current().rules() + "</style>";
    // The rules are put in front because withDeclarations looks classes up in a style element,
    // then cut off again by length. This relies on that element coming back unchanged in length.
    return {content.declarations, withDeclarations(rules + content.body).substr(rules.size())};
}

TEST(QLShapeHTML, RunsBecomeStyledSpansSideBySide)
{
    Ref<QLText> text = make<QLText>();
    text->setBounds(NSMakeRect(0, 0, 300, 20));
    // A component is multiplied by 255 and cut to a whole number: 0.5 gives 127.5, which is
    // written as 7f and not 80.
    Ref<QLColor> red = QLColor::colorWithDeviceRedGreenBlueAlpha(1, 0, 0.5f, 1);
    text->setAttributedString(attributedText({{"plain ", textAttributes(htmlTestFont("Helvetica", 12))},
                                              {"both", textAttributes(htmlTestFont("Helvetica-BoldOblique", 9.5f),
                                                                      {{"NSColor", red}})}}));
    TextHTML html = textHTML(*text);
    EXPECT_TRUE(html.declarations.starts_with("font:12pt 'Helvetica','Nimbus Sans',sans-serif;font-variant-ligatures:none;"
                                               "color:#000000;--b:"))
        << html.declarations;
    // The first run needs no span, as the box already has its style. The class attribute is empty
    // because the generated class was its only entry and has been replaced by its declarations.
    EXPECT_EQ(html.body, "plain <span class=\"\" css=\"font:italic 700 9.5pt 'Helvetica','Nimbus Sans',sans-serif;"
                         "font-variant-ligatures:none;color:#ff007f\">both</span>");
}

TEST(QLShapeHTML, FacesKeepTheirWeight)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Helvetica", "font:12pt"},          {"Helvetica-Bold", "font:700 12pt"},
        {"AvantGarde-Demi", "font:600 12pt"}, {"Bookman-Light", "font:300 12pt"},
        {"Bookman-Demi", "font:600 12pt"},    {"Times-Italic", "font:italic 12pt"},
    };
    for (auto [name, start] : cases) {
        SCOPED_TRACE(name);
        Ref<QLText> text = make<QLText>();
        text->setBounds(NSMakeRect(0, 0, 300, 20));
        text->setAttributedString(attributedText({{"x", textAttributes(htmlTestFont(name, 12))}}));
        // The quote after the size must open the family name directly, and the declarations must
        // begin with the case's text. A regular face that gained a weight would fail here as
        // surely as a bold one that lost its own.
        EXPECT_TRUE(textHTML(*text).declarations.starts_with(std::string(start) + " '")) << textHTML(*text).declarations;
    }
}

TEST(QLShapeHTML, TextIsEscapedAndPlainASCII)
{
    Ref<QLText> text = htmlTestText("a<b & \"c\" > d \xC3\xA9", NSMakeRect(0, 0, 300, 20));
    std::string html = textHTML(*text).body;
    // The two bytes C3 A9 are one character, U+00E9, and come out as one decimal reference, 233.
    // Plain ASCII reads the same whatever encoding the text is taken for.
    EXPECT_EQ(html, "a&lt;b &amp; &quot;c&quot; &gt; d &#233;");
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
    // 1.7 is held to ff and -0.4 to 00, while 0.2 gives 51, which is 33. Without the limits a
    // component could take more or fewer than two digits.
    EXPECT_NE(textHTML(*text).declarations.find("color:#ff0033;"), std::string::npos);
}

TEST(QLShapeHTML, FilledAndStrokedOutlinesAreDrawnBehindTheTexts)
{
    // The drawing's size in points equals its viewBox, so one unit of the path is one point and
    // line widths need no scaling.
    const std::string drawing = "<svg class=\"o\" css=\"width:144pt;height:92pt\" viewBox=\"0 0 144 92\"><path d=\"M";
    struct OutlineCase {
        const char* name;
        Ref<QLShape> shape;
        bool fills;
        bool strokes;
        // Each fragment is searched for from the start of the HTML, so their order here is not
        // checked.
        std::vector<std::string> fragments; // empty: nothing drawn
        // Whether the drawing asks for crisp edges: expected for the rectangle and the line, not
        // for the curved oval.
        bool crisp;
    };
    const OutlineCase cases[] = {
        {"filled rectangle", make<QLRect>(), true, false,
         {drawing, "0 0", "144 92", "Z\" fill=\"#193366\""}, true},
        {"stroked oval", make<QLOval>(), false, true,
         {drawing, "C", "\" fill=\"none\" stroke=\"#ff0000\" stroke-width=\"2.5\""}, false},
        {"stroked line", make<QLLine>(), false, true, {drawing, " L", "stroke=\"#ff0000\""}, true},
        {"neither", make<QLRect>(), false, false, {}, false},
    };
    for (const OutlineCase& outline : cases) {
        SCOPED_TRACE(outline.name);
        outline.shape->setBounds(NSMakeRect(72, 600, 144, 92));
        // Both colours and the line width are set in every case, so the two flags alone decide
        // what is drawn. The stroked oval must say fill="none" although it has a fill colour.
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
        EXPECT_EQ(html.find("shape-rendering=\"crispEdges\"") != std::string::npos, outline.crisp) << html;
        EXPECT_EQ(nestingProblem(html), "") << html;
    }
}

// A filled container (a graph's background) draws behind its children, alone in its cell or not.
TEST(QLShapeHTML, AFilledContainerDrawsBehindItsChildren)
{
    for (bool alone : {true, false}) {
        SCOPED_TRACE(alone);
        // Without the second shape the graph has its cell to itself. With it, two equal frames
        // share one cell, and the background has to be written in that case too.
        Ref<QLShape> graph = containerWithChildren(NSMakeRect(72, 400, 300, 200),
                                                   {htmlTestText("Inside", NSMakeRect(100, 500, 100, 20))});
        graph->setColor(QLColor::colorWithDeviceRedGreenBlueAlpha(0.5f, 0.5f, 0.5f, 1));
        graph->setDrawsFill(true);
        Ref<QLShape> beside = make<QLRect>();
        beside->setBounds(NSMakeRect(72, 400, 300, 200));
        std::string html = pageHTML(alone ? pageWithChildren({graph}) : pageWithChildren({beside, graph}));
        std::size_t drawing = html.find("<svg class=\"o\" css=\"width:300pt;height:200pt\"");
        ASSERT_NE(drawing, std::string::npos) << html;
        EXPECT_NE(html.find("fill=\"#7f7f7f\"", drawing), std::string::npos) << html;
        // The drawing comes earlier in the document than the text, so the text is painted over it.
        EXPECT_LT(drawing, html.find(">Inside<")) << html;
    }
}

TEST(QLShapeHTML, ATurnedTextKeepsItsSizeTurnedAroundItsCentre)
{
    Ref<QLText> label = htmlTestText("Turned", NSMakeRect(100, 400, 200, 20));
    label->rotateBy(90);
    std::string html = pageHTML(pageWithChildren({label}));
    // The width and height are those of the text before the turn, not of the upright box around
    // it. The sign changes because a positive CSS angle turns clockwise.
    EXPECT_NE(html.find("width:200pt;height:20pt;transform:rotate(-90deg);"), std::string::npos) << html;
    EXPECT_EQ(nestingProblem(html), "") << html;
}

// The number after the name in the declarations; -1 when it is not there.
double declaredPoints(const std::string& declarations, const std::string& name)
{
    std::size_t at = declarations.find(name + ":");
    // Reading stops at the unit, so "147pt" gives 147. No indent expected below is negative, so -1
    // for a missing name cannot pass as a match.
    return at == std::string::npos ? -1 : std::atof(declarations.c_str() + at + name.size() + 1);
}

TEST(QLShapeHTML, AlignedTextStandsWhereTheLayoutPutsIt)
{
    // "x" is 6 points wide at 12 points; the box is 300 wide, with 2 points inset on each side.
    const std::pair<int, double> cases[] = {{0, 2}, {1, 292}, {2, 147}};
    for (auto [alignment, indent] : cases) {
        SCOPED_TRACE(alignment);
        // Only the alignment differs between cases. With 0 the text starts at the inset, 2; with 1
        // it ends at the other inset, 300 - 2 - 6 = 292; with 2 it is centred, (300 - 6) / 2 =
        // 147.
        Ref<QLParagraphStyle> style = make<QLParagraphStyle>(0, 0, 0, 0, 0, 0, alignment, nullptr);
        Ref<QLText> text = make<QLText>();
        text->setBounds(NSMakeRect(0, 0, 300, 20));
        text->setAttributedString(
            attributedText({{"x", textAttributes(htmlTestFont("Helvetica", 12), {{"NSParagraphStyle", style}})}}));
        TextHTML html = textHTML(*text);
        EXPECT_NEAR(declaredPoints(html.declarations, "text-indent"), indent, 0.01) << html.declarations;
        // The place is carried wholly by the declarations, with no padding or span added to the
        // body.
        EXPECT_EQ(html.body, "x");
    }
}

TEST(QLShapeHTML, LinksKeepWhatNavigatesEscaped)
{
    struct LinkCase {
        const char* url;
        const char* href; // nullptr: no link
    };
    // Escapes that are already valid, such as %41, stay as they are, while a percent sign without
    // two hex digits becomes %25. A script address is refused in any letter case and with a
    // leading space or a tab inside, because browsers drop those characters before they read the
    // scheme.
    const LinkCase cases[] = {
        {"http://example.com/?a=1&b=\"2\"", "http://example.com/?a=1&amp;b=%222%22"},
        {"report.html#top", "report.html#top"},
        {"mailto:sales@example.com", "mailto:sales@example.com"},
        {"http://example.com/a b/\xC3\xA9t\xC3\xA9?q=<x>|{y}", "http://example.com/a%20b/%C3%A9t%C3%A9?q=%3Cx%3E%7C%7By%7D"},
        {"http://example.com/100%/%41%4", "http://example.com/100%25/%41%254"},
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
            // A refused address costs only the link: the text itself is still written, as checked
            // just above.
            EXPECT_EQ(html.find("<a "), std::string::npos) << html;
            continue;
        }
        // The anchor is the text's box itself and carries its class and size, so the whole frame
        // can be clicked and not just the words.
        EXPECT_NE(html.find(std::string("<a href=\"") + link.href + "\" class=\"t\" css=\"width:100pt;height:20pt;"),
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
    // The link is an empty anchor of the container's size, closed before the nested content
    // begins, so it does not wrap the tables and an inner link would not end up inside another.
    EXPECT_NE(html.find("<td class=\"c\" style=\"left:100pt;top:192pt\"><a href=\"https://example.com/\" class=\"c\" "
                        "css=\"width:200pt;height:100pt\"></a>\n"),
              std::string::npos)
        << html;
    EXPECT_LT(html.find("<a href"), html.find(">Inner<"));
}

TEST(QLShapeHTML, TabsFollowTheAncestors)
{
    Ref<QLShape> deepest = QLShape::shape();
    std::vector<Ref<QLShape>> chain {deepest};
    // The chain is built from the inside out: chain[0] is the deepest shape and chain[8] the root.
    // Holding every level lets the test ask for the tabs at any depth.
    for (int level = 0; level < 8; ++level) {
        Ref<QLShape> parent = QLShape::shape();
        parent->addChild(chain.back());
        chain.push_back(parent);
    }
    // chain[k] has 8 - k ancestors.
    const std::pair<std::size_t, std::size_t> cases[] = {{8, 0}, {7, 3}, {2, 18}, {1, 21}, {0, 21}};
    for (auto [index, tabs] : cases) {
        SCOPED_TRACE(index);
        // Each ancestor adds three tabs up to a limit of 21: one gives 3, six give 18, seven give
        // 21, and eight still give 21.
        EXPECT_EQ(ql::html::htmlTabsForString(*chain[index], ""), std::string(tabs, '\t'));
        EXPECT_EQ(ql::html::htmlTabsForString(*chain[index], "x\n"), std::string(tabs, '\t'));
        // Tabs are given for an empty text or one that ends a line, but not here, where the text
        // stops in the middle of a line and tabs would land inside it.
        EXPECT_EQ(ql::html::htmlTabsForString(*chain[index], "<td>"), "");
    }
}

TEST(QLShapeHTML, AllShapesHaveChildren)
{
    Ref<QLShape> parent = containerWithChildren(NSMakeRect(0, 0, 10, 10), {QLShape::shape()});
    // An empty array counts as true, since it holds no shape without children. A caller that needs
    // at least one shape has to check that separately.
    EXPECT_TRUE(ql::html::allShapesInArrayHaveChildren(*NSArray::array()));
    EXPECT_TRUE(ql::html::allShapesInArrayHaveChildren(*NSArray::arrayWithObject(parent)));
    // A single childless shape is enough to make the answer false, even after one that has
    // children.
    EXPECT_FALSE(ql::html::allShapesInArrayHaveChildren(*NSArray::arrayWithObjects({parent, QLShape::shape()})));
}

} // namespace
