/*
 * Checks that fonts are shared per name and size, that the text key of a font leads back to it,
 * that metrics are scaled to the point size, and that archives resolve to the shared fonts. Tests
 * that go straight to the font class or the archiver call useFixtureFonts first, so that the
 * lookup can find the fixture fonts; the others start with fixtureFont. Sharing is tested by
 * comparing objects, so a second font with equal values would fail.
 */
#include "engine/text/QLFont.h"

#include "tests/engine/text/TextTestSupport.h"

#include "engine/archive/QLArchiver.h"

namespace {

// Builds the smallest archive that holds one font. The size stays text, so a test can pass a
// number such as 1e39 that no float holds. The class is NSFont, so reading also goes through the
// mapping from NSFont to QLFont.
Ref<NSDictionary> fontArchive(const char* name, const char* size)
{
    Ref<NSDictionary> record = NSDictionary::dictionaryWithKeysAndObjects({
        {"Class"_ns, "NSFont"_ns},
        {"Id"_ns, "1"_ns},
        {"Name"_ns, NSString::stringWithUTF8String(name)},
        {"Size"_ns, NSString::stringWithUTF8String(size)},
    });
    return NSDictionary::dictionaryWithKeysAndObjects({{"Root"_ns, record}, {"version"_ns, "1"_ns}});
}

} // namespace

TEST(QLFontTest, FontsAreSharedPerNameAndSize)
{
    Ref<QLFont> font = fixtureFont("TestSans", 10);
    ASSERT_TRUE(font);
    EXPECT_EQ(font, fixtureFont("TestSans", 10));
    EXPECT_NE(font, fixtureFont("TestSans", 11));
    EXPECT_EQ(font, QLFont::fontWithKey(*"TestSans 10.000 pt. [] (-1)"_ns));
    // The same key inside double quotes must lead to the same font, so the quotes are not part of
    // the name.
    EXPECT_EQ(font, QLFont::fontWithKey(*"\"TestSans 10.000 pt. [] (-1)\""_ns));
    // The AFM file does not depend on the size: 10 and 11 points share one, and only the scaled
    // figures differ.
    EXPECT_EQ(font->AFMFile(), fixtureFont("TestSans", 11)->AFMFile());
    EXPECT_TRUE(font->description()->isEqualToString("TestSans 10.000 pt. [] (-1)"));
    EXPECT_EQ(font.get(), font->copy().get());
}

TEST(QLFontTest, KeyWritesTheSizeWithThreeDecimals)
{
    EXPECT_TRUE(QLFont::keyForFontNameSize(*"Helvetica"_ns, 9.5f)->isEqualToString("Helvetica 9.500 pt. [] (-1)"));
    EXPECT_TRUE(QLFont::keyForFontNameSize(*"Times-Roman"_ns, 12)->isEqualToString("Times-Roman 12.000 pt. [] (-1)"));
}

TEST(QLFontTest, KeyNotYetCachedIsReadAsNameAndSize)
{
    useFixtureFonts();
    // "7.25" is not how keyForFontNameSize writes this size, which would be "7.250". The key
    // therefore has to be parsed, and the result must still be the shared font.
    Ref<QLFont> font = QLFont::fontWithKey(*"TestSans 7.25 pt. [] (-1)"_ns);
    ASSERT_TRUE(font);
    EXPECT_FLOAT_EQ(7.25f, font->pointSize());
    EXPECT_EQ(font, fixtureFont("TestSans", 7.25f));
}

TEST(QLFontTest, KeysOfAnotherFormGiveNil)
{
    useFixtureFonts();
    // Each key breaks the form at another place: nothing at all, a lone quote, no size, no suffix,
    // a size that is not a number, half a suffix, text after the suffix. The last one is well
    // formed but names an unknown font.
    for (const char* key : {"", "\"", "TestSans", "TestSans 10", "TestSans ten pt. [] (-1)", "TestSans 10 pt.",
                            "TestSans 10 pt. [] (-1) more", "NoSuchFont 10.000 pt. [] (-1)"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(QLFont::fontWithKey(*NSString::stringWithUTF8String(key)));
    }
}

TEST(QLFontTest, MissingFontIsNil)
{
    useFixtureFonts();
    EXPECT_FALSE(QLFont::fontWithNameSize(*"NoSuchFont"_ns, 12));
    // TestSans exists, yet a name with a path in front of it must not reach it.
    EXPECT_FALSE(QLFont::fontWithNameSize(*"../TestSans"_ns, 12));
}

TEST(QLFontTest, WidthsAreScaledToThePointSize)
{
    Ref<QLFont> font = fixtureFont("TestSans", 10);
    // AFM widths are in thousandths of the point size, so at 10 points the factor is 10 / 1000 =
    // 0.01 and a width of 600 becomes 6. The table is indexed by character code; 174 is the "fi"
    // ligature.
    EXPECT_FLOAT_EQ(6.0f, font->widths()['A']);
    EXPECT_FLOAT_EQ(2.5f, font->widths()[' ']);
    EXPECT_FLOAT_EQ(5.0f, font->widths()[174]);
    EXPECT_FLOAT_EQ(2.5f, font->widths()[255]);
    EXPECT_FLOAT_EQ(0.01f, font->afmConversionFactor());
}

TEST(QLFontTest, MetricsAreScaledToThePointSize)
{
    Ref<QLFont> font = fixtureFont("TestSans", 10);
    EXPECT_FLOAT_EQ(7.5f, font->ascender());
    EXPECT_FLOAT_EQ(-2.5f, font->descender());
    EXPECT_FLOAT_EQ(-1.0f, font->underlinePosition());
    EXPECT_FLOAT_EQ(0.5f, font->underlineThickness());
    EXPECT_FLOAT_EQ(10.0f, font->height());
    // The box reaches from 2 below the baseline to 8 above it, which matches the line height of 10
    // and the baseline 8 below the top in the layout tests.
    EXPECT_EQ(NSMakeRect(-1, -2, 11, 10), font->fontBBox());
    EXPECT_FLOAT_EQ(-0.8f, font->kernPair('A', 'V'));
    EXPECT_TRUE(font->fontName()->isEqualToString("TestSans"));
    EXPECT_TRUE(font->hasLigatures());
    EXPECT_EQ(NSNEXTSTEPStringEncoding, font->stringEncoding());
    EXPECT_EQ(NSSymbolStringEncoding, fixtureFont("Symbol", 10)->stringEncoding());
}

TEST(QLFontTest, ExtentIsRoundedOutwardToWholePoints)
{
    float minY = 0;
    float maxY = 0;
    // At 10 points the box runs from -2 to 8; at 10.5 that becomes -2.1 to 8.4, and rounding
    // outward gives -3 and 9.
    fixtureFont("TestSans", 10.5f)->getMinYMaxY(&minY, &maxY);
    EXPECT_FLOAT_EQ(-3.0f, minY) << "floor(-2.1)";
    EXPECT_FLOAT_EQ(9.0f, maxY) << "ceil(8.4)";
}

TEST(QLFontTest, ArchiveRecordReadsTheSharedFont)
{
    useFixtureFonts();
    Ref<NSObject> font = QLArchiver::archiver()->readObjectFromDictionary(*fontArchive("TestSans", "12"));
    EXPECT_EQ(fixtureFont("TestSans", 12).get(), font.get());
}

TEST(QLFontTest, ArchiveRecordOfAMissingFontRaises)
{
    useFixtureFonts();
    EXPECT_RAISES(QLArchiver::archiver()->readObjectFromDictionary(*fontArchive("Nowhere", "12")), NSGenericException,
                  "The font \"Nowhere\" was not found on this system.  Make sure all fonts used in the report "
                  "templates are installed in one of the system font directories.");
    EXPECT_RAISES(QLArchiver::archiver()->readObjectFromDictionary(*fontArchive("../Fonts/TestSans", "12")),
                  NSGenericException,
                  "The font \"../Fonts/TestSans\" was not found on this system.  Make sure all fonts used in the "
                  "report templates are installed in one of the system font directories.");
}

TEST(QLFontTest, ArchiveRecordOfASizeOutOfRangeSaysSo)
{
    useFixtureFonts();
    // 1e39 exceeds the largest float, about 3.4e38. The font itself exists, so the message must
    // name the size, as the archive wrote it, and not report a missing font.
    EXPECT_RAISES(QLArchiver::archiver()->readObjectFromDictionary(*fontArchive("TestSans", "1e39")), NSGenericException,
                  "The font \"TestSans\" has the size 1e39, which is out of range");
}

TEST(QLFontTest, WrittenFontReadsBack)
{
    Ref<QLFont> font = fixtureFont("TestSans", 9);
    Ref<QLArchiver> archiver = QLArchiver::archiver();
    Ref<NSDictionary> archive = archiver->dictionaryForObject(font.get());
    // Compares pointers: the round trip must end at the shared font, not at an equal second one.
    EXPECT_EQ(font.get(), QLArchiver::archiver()->readObjectFromDictionary(*archive).get());
}
