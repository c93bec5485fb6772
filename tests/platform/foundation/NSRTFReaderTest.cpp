/*
 * Feeds RTF source to the reader and compares the attributed string it returns, as bare text
 * through textOf or run by run through runsOf. Two outcomes are kept apart: input that does not
 * start as RTF or nests too deeply gives null, while a document that breaks off early gives the
 * text read so far. Unknown control words and the contents of tables, document information and
 * pictures must leave no trace in the text.
 */
#include "platform/foundation/NSRTFReader.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

#include <optional>
#include <sstream>
#include <string>

namespace {

Ref<NSAttributedString> read(const std::string& rtf)
{
    return NSRTFReader::attributedStringWithRTF(*NSData::dataWithBytes(rtf));
}

// Shows a refused document as "(nil)", so it cannot be confused with an accepted one whose text is
// empty.
std::string textOf(const Ref<NSAttributedString>& text)
{
    return text ? text->string()->UTF8String() : std::string("(nil)");
}

// One line per run: its text, then the attributes it has, in a fixed order.
std::string runsOf(const NSAttributedString& text)
{
    std::ostringstream out;
    // Runs store a length but no position, so the start is summed up on the way. Lengths count
    // UTF-16 units, which is why the substring is taken before the conversion to UTF-8.
    NSUInteger location = 0;
    for (const NSAttributedString::Run& run : text.runs()) {
        out << '[' << ql::utf8FromUTF16(text.characters().substr(location, run.length)) << ']';
        location += run.length;
        const NSDictionary& attributes = *run.attributes;
        if (auto* name = dynamic_cast<NSString*>(attributes.objectForKey(NSRTFFontNameAttribute).get()))
            out << " font=" << name->UTF8String();
        if (auto* size = dynamic_cast<NSNumber*>(attributes.objectForKey(NSRTFFontSizeAttribute).get()))
            out << " size=" << size->stringValue()->UTF8String();
        // Presence of the key is what counts, not its value: for text that is not bold the reader
        // has to leave the attribute out rather than store a false one.
        if (attributes.objectForKey(NSRTFBoldAttribute))
            out << " bold";
        if (attributes.objectForKey(NSRTFItalicAttribute))
            out << " italic";
        if (auto* color = dynamic_cast<NSArray*>(attributes.objectForKey(NSRTFColorAttribute).get()))
            out << " color=" << color->componentsJoinedByString(*NSString::stringWithUTF8String(","))->UTF8String();
        out << '\n';
    }
    return out.str();
}

} // namespace

TEST(NSRTFReaderTest, TextOfTheDocument)
{
    struct Row {
        const char* rtf;
        const char* text;
    };
    const Row rows[] = {
        {R"({\rtf1\ansi Hello World})", "Hello World"},
        {R"({\rtf1 One\par Two\line Three\tab Four})", "One\nTwo\nThree\tFour"},
        {"{\\rtf1 One\\\nTwo}", "One\nTwo"},
        {R"({\rtf1 a\{b\}c\\d})", "a{b}c\\d"},
        {R"({\rtf1 caf\'e9 \'80 \'81})", "café € ?"},
        {R"({\rtf1 \u8364?uro and \uc2\u-3913XYz})", "€uro and \xEF\x82\xB7z"},
        {R"({\rtf1 A\~B\-C\_D})", "A\xC2\xA0" "BC-D"},
        {R"({\rtf1 \ldblquote q\rdblquote \emdash })", "\xE2\x80\x9Cq\xE2\x80\x9D\xE2\x80\x94"},
        // Line ends in the source are not text; a control word's blank delimiter is not either.
        {"{\\rtf1 Hel\r\nlo \\b World}", "Hello World"},
        {R"({\rtf1{\fonttbl{\f0\fswiss Helvetica;}}{\colortbl;\red255\green0\blue0;}{\stylesheet{\s0 Normal;}}Body})",
         "Body"},
        {R"({\rtf1{\info{\title Secret}{\author Me}}{\*\generator Writer;}{\*\unknown junk}Shown})", "Shown"},
        {R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt Link}}})", "Link"},
        {R"({\rtf1 \bin4 {}}}after})", "after"},
        {R"({\rtf1 {\pict\bin3 }}}} Text})", " Text"},
        {R"({\rtf1 \unknownword42 kept})", "kept"},
        // The document's group ends the text; data that stops early gives what was read.
        {R"({\rtf1 inside} outside)", "inside"},
        {R"({\rtf1 cut {\b short)", "cut short"},
        {R"({\rtf1})", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rtf);
        EXPECT_EQ(row.text, textOf(read(row.rtf)));
    }
}

TEST(NSRTFReaderTest, FontsStylesSizesAndColours)
{
    // \deff1 selects Helvetica, whose table entry has no braces of its own. Sizes are in half
    // points, so \fs18 gives 9. The empty first entry of the colour table is number 0, which makes
    // red number 1.
    Ref<NSAttributedString> text = read(
        R"({\rtf1\ansi\deff1{\fonttbl{\f0\froman Times New Roman;}\f1\fswiss Helvetica;})"
        R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
        R"(Plain {\b Bold {\i Both}} \i\fs18 Small\i0\f0  Times \cf1 Red\cf2 Blue\cf0 Auto\cf9 Bad\plain  End})");
    ASSERT_TRUE(text);
    // Closing a group restores the attributes from before it, so the blank after "Both" is plain
    // again. A control word swallows one blank, and the second one before "Times" is text. \cf0
    // and the undefined \cf9 both mean no colour, so "Auto" and "Bad" share a run. \plain goes
    // back to the default font and size 12.
    EXPECT_EQ("[Plain ] font=Helvetica size=12\n"
              "[Bold ] font=Helvetica size=12 bold\n"
              "[Both] font=Helvetica size=12 bold italic\n"
              "[ ] font=Helvetica size=12\n"
              "[Small] font=Helvetica size=9 italic\n"
              "[ Times ] font=Times New Roman size=9\n"
              "[Red] font=Times New Roman size=9 color=1,0,0\n"
              "[Blue] font=Times New Roman size=9 color=0,0,1\n"
              "[AutoBad] font=Times New Roman size=9\n"
              "[ End] font=Helvetica size=12\n",
              runsOf(*text));
}

TEST(NSRTFReaderTest, DataThatIsNotRTFIsRefused)
{
    EXPECT_EQ(nullptr, read("Hello"));
    // A leading blank is enough for refusal: the signature has to start at the first byte.
    EXPECT_EQ(nullptr, read(" {\\rtf1 x}"));
    EXPECT_EQ(nullptr, read(""));
}

TEST(NSRTFReaderTest, GroupsNestedTooDeepAreRefused)
{
    // The document's own group is one level, so 100 more make 101 and are refused, while 99 more
    // make exactly 100 and pass. Neither text closes its groups, which shows that depth and not
    // the missing braces causes the refusal.
    std::string deep = "{\\rtf1 ";
    for (int level = 0; level < 100; ++level)
        deep += "{";
    EXPECT_EQ(nullptr, read(deep + "x"));
    std::string allowed = "{\\rtf1 ";
    for (int level = 0; level < 99; ++level)
        allowed += "{";
    EXPECT_EQ("x", textOf(read(allowed + "x")));
}
