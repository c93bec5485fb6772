#include "engine/graphics/QLColor.h"
#include "engine/model/QLText.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/QLFont+PDFEncoding.h"
#include "engine/pdf/writer/QLShape+PDFEncoding.h"
#include "engine/text/QLParagraphStyle.h"
#include "platform/foundation/NSAttributedString.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/TestSupport.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace ql::pdf;

namespace {

Ref<QLText> textBox()
{
    Ref<QLText> text = make<QLText>();
    text->setLocationX(100);
    text->setLocationY(50);
    text->setWidth(200);
    text->setHeight(40);
    return text;
}

} // namespace

TEST(QLTextPDFEncodingTest, OutlineThenOneTextObject)
{
    Ref<QLText> text = textBox();
    text->setDrawsStroke(true);
    text->setStrokeColor(QLColor::colorWithCalibratedWhiteAlpha(0.5f, 1));
    Ref<QLFont> font = drawingTestFont("Helvetica", 12);
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    attributes->setObjectForKey(font, "NSFont");
    text->setAttributedString(NSAttributedString::attributedStringWithString(*"(100)"_ns, attributes));
    Ref<PDFFile> file = makeDatedFile();
    std::string written = ::written([&](NSMutableData& stream) { writePDF(*text, *file, stream); });
    EXPECT_EQ(0u, written.find("0.5 G 1 w 0 30 m ")) << written;
    std::size_t object = written.find("S\nBT\n");
    ASSERT_NE(std::string::npos, object) << written;
    EXPECT_EQ(object + 5, written.find(formatText("/%@ 12 Tf\n0 g\n", PDFName(*font))));
    EXPECT_NE(std::string::npos, written.find(" Td (\\(100\\)) Tj\n")) << written;
    EXPECT_EQ(written.size() - 3, written.rfind("ET\n"));
}

TEST(QLTextPDFEncodingTest, WithoutAStringOnlyTheOutline)
{
    Ref<QLText> text = textBox();
    text->setDrawsFill(true);
    text->setColor(QLColor::colorWithCalibratedWhiteAlpha(1, 1));
    Ref<PDFFile> file = makeDatedFile();
    std::string written = ::written([&](NSMutableData& stream) { writePDF(*text, *file, stream); });
    EXPECT_EQ(0u, written.find("1 g 0 30 m ")) << written;
    EXPECT_EQ(written.size() - 1, written.find('f'));
}

namespace {

// Text of one run per font, each in Helvetica 12 unless another font is given, in a box whose
// bounds are (x, y, width, height); the layout frame is the box inset by 2 at the sides.
Ref<QLText> boxedText(const std::vector<std::pair<std::string, Ref<QLFont>>>& runs, NSRect bounds,
                      const Ref<QLParagraphStyle>& style = nullptr)
{
    Ref<NSMutableAttributedString> string = make<NSMutableAttributedString>();
    for (const auto& [characters, font] : runs) {
        Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
        attributes->setObjectForKey(font ? font : drawingTestFont("Helvetica", 12), "NSFont");
        if (style)
            attributes->setObjectForKey(style, "NSParagraphStyle");
        string->appendAttributedString(
            *NSAttributedString::attributedStringWithString(*NSString::stringWithUTF8String(characters), attributes));
    }
    Ref<QLText> text = make<QLText>();
    text->setBounds(bounds);
    text->setAttributedString(string);
    return text;
}

Ref<QLParagraphStyle> spacedStyle(float lineSpacing, float paragraphSpacing, float firstLineHeadIndent = 0)
{
    return make<QLParagraphStyle>(lineSpacing, paragraphSpacing, 0, 0, firstLineHeadIndent, 0, 0, nullptr);
}

// One fragment as the text operators place it: "x y Td (text) Tj" moves from the last origin.
struct Shown {
    double x = 0;
    double y = 0;
    std::string text;
};

double number(std::string_view text)
{
    double value = NAN;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<Shown> shownText(const std::string& content)
{
    std::vector<Shown> shown;
    double x = 0;
    double y = 0;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t td = line.find(" Td (");
        std::size_t space = line.find(' ');
        if (td == std::string::npos || space >= td || !line.ends_with(") Tj"))
            continue;
        x += number(std::string_view(line).substr(0, space));
        y += number(std::string_view(line).substr(space + 1, td - space - 1));
        shown.push_back({x, y, line.substr(td + 5, line.size() - td - 9)});
    }
    return shown;
}

std::vector<Shown> shownText(QLText& text)
{
    Ref<PDFFile> file = makeDatedFile();
    return shownText(written([&](NSMutableData& stream) { writePDF(text, *file, stream); }));
}

// The fragments joined into lines: the first fragment's origin and the whole line's text.
std::vector<Shown> shownLines(const std::vector<Shown>& fragments)
{
    std::vector<Shown> lines;
    for (const Shown& fragment : fragments) {
        if (!lines.empty() && std::fabs(lines.back().y - fragment.y) < 0.001)
            lines.back().text += fragment.text;
        else
            lines.push_back(fragment);
    }
    return lines;
}

std::string describe(const std::vector<Shown>& shown)
{
    std::ostringstream text;
    for (const Shown& piece : shown)
        text << piece.text << '@' << piece.x << ',' << piece.y << ' ';
    return text.str();
}

} // namespace

// A character is placed only where it fits inside the box: after leading spaces or a deep
// first-line indent it starts the next line; one wider than the box stops the text.
TEST(QLTextPDFEncodingTest, NoCharacterIsDrawnOutsideItsBox)
{
    struct Row {
        const char* name;
        std::string text;
        float width;
        Ref<QLParagraphStyle> style;
        std::string lines;
    };
    const Row rows[] = {
        {"a word after thirty spaces starts the third line", "a\n" + std::string(30, ' ') + "word", 60, nullptr,
         "a@102,587 word@102,553 "},
        {"a glyph wider than the box", "WWW", 10, nullptr, ""},
        {"a first-line indent of 90 in a box of 100", "abc", 100, spacedStyle(0, 0, 90), "abc@102,570 "},
    };
    Ref<QLFont> helvetica = drawingTestFont("Helvetica", 12);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLText> text = boxedText({{row.text, nullptr}}, NSMakeRect(100, 500, row.width, 100), row.style);
        std::vector<Shown> fragments = shownText(*text);
        EXPECT_EQ(row.lines, describe(shownLines(fragments)));
        for (const Shown& fragment : fragments) {
            float width = helvetica->AFMFile()->widthOfStringSize(*NSString::stringWithUTF8String(fragment.text), 12);
            EXPECT_GE(fragment.x, 102 - 0.001) << fragment.text;
            EXPECT_LE(fragment.x + width, 100 + row.width - 2 + 0.001) << fragment.text;
        }
    }
}

// "abc\n" with line spacing 4 and paragraph spacing 10 is 17 + 14 high: at the bottom of a box
// 100 high the text's top lies 69 below the box's, and its baseline 13 below that.
TEST(QLTextPDFEncodingTest, BottomAlignmentCountsTheSpacingAfterTheLastLine)
{
    Ref<QLText> text = boxedText({{"abc\n", nullptr}}, NSMakeRect(100, 500, 200, 100), spacedStyle(4, 10));
    text->setVerticalAlignment(2);
    EXPECT_EQ("abc@102,518 ", describe(shownLines(shownText(*text))));
}

// Dingbats measure by their own codes: "4" is the check mark a20, 846 units wide.
TEST(QLTextPDFEncodingTest, DingbatsAdvanceByTheirOwnWidths)
{
    Ref<QLText> text = boxedText({{"44", drawingTestFont("ZapfDingbats", 12)}, {" done", nullptr}},
                                 NSMakeRect(100, 500, 200, 100));
    std::vector<Shown> fragments = shownText(*text);
    ASSERT_EQ(2u, fragments.size()) << describe(fragments);
    EXPECT_EQ("44", fragments[0].text);
    EXPECT_NEAR(102, fragments[0].x, 0.001);
    EXPECT_NEAR(102 + 2 * 10.152, fragments[1].x, 0.001);
}

// A file keeps the operators of the one-line texts it writes and writes them again for a text of
// the same string, attributes, frame size and alignment: texts that differ in any of these, or
// whose string changed, still write what each writes to a file of its own, the first time, when
// kept and when found again.
TEST(QLTextPDFEncodingTest, RepeatedTextsWriteWhatTheyWriteAlone)
{
    Ref<QLParagraphStyle> right = make<QLParagraphStyle>(0, 0, 0, 0, 0, 0, 1, nullptr);
    Ref<NSAttributedString> total = boxedText({{"Total", nullptr}}, NSZeroRect)->attributedString();
    Ref<NSAttributedString> rightTotal = boxedText({{"Total", nullptr}}, NSZeroRect, right)->attributedString();
    auto textIn = [](const Ref<NSAttributedString>& string, NSRect bounds, int verticalAlignment = 0) {
        Ref<QLText> text = make<QLText>();
        text->setBounds(bounds);
        text->setAttributedString(string);
        text->setVerticalAlignment(verticalAlignment);
        return text;
    };
    Ref<QLText> changing = textIn(total, NSMakeRect(100, 500, 200, 40));
    std::vector<Ref<QLText>> texts = {
        textIn(total, NSMakeRect(100, 500, 200, 40)),
        textIn(total, NSMakeRect(150, 500, 200, 40)),
        textIn(total, NSMakeRect(100, 400, 200, 40)),
        textIn(total, NSMakeRect(100, 500, 200, 30)),
        textIn(total, NSMakeRect(100, 500, 200, 40), 1),
        textIn(rightTotal, NSMakeRect(100, 500, 200, 40)),
        textIn(rightTotal, NSMakeRect(100, 500, 300, 40)),
        boxedText({{"Total", drawingTestFont("Times-Roman", 12)}}, NSMakeRect(100, 500, 200, 40)),
        boxedText({{"AVATAR WAVE", nullptr}}, NSMakeRect(100, 500, 200, 40)),
        changing,
    };
    Ref<PDFFile> shared = makeDatedFile();
    for (int round = 1; round <= 3; ++round) {
        changing->replaceStringWithString(*changing->attributedString()->string(),
                                          *NSString::stringWithFormat("Total %d", round));
        for (std::size_t index = 0; index < texts.size(); ++index) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", text " << index);
            Ref<PDFFile> alone = makeDatedFile();
            std::string expected = written([&](NSMutableData& stream) { writePDF(*texts[index], *alone, stream); });
            EXPECT_EQ(expected, written([&](NSMutableData& stream) { writePDF(*texts[index], *shared, stream); }));
        }
    }
}
