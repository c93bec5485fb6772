// Texts between the engine and the text views: fonts, colours and paragraph styles change
// worlds, every other attribute (the formatter of a key above all) passes through.
#include "tests/designer/DesignerFixture.h"

#include "designer/editor/NSAttributedString+AppKitInterface.h"

#include "engine/foundation/NSNumberFormatterDeluxe.h"
#include "engine/graphics/QLColor.h"
#include "engine/text/QLFont.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSFont.h"

namespace {

Ref<NSString> name(const char* text)
{
    return NSString::stringWithUTF8String(text);
}

using TextBridgeTest = DesignerTest;

} // namespace

// Sends one marked-up string through both conversions. The indices in "Total: @amount@ due" count
// from 0: "Total" is 0 to 4, the text between the signs is 8 to 13 and "due" is 16 to 18.
TEST_F(TextBridgeTest, ARoundTripKeepsEveryAttributeAndConvertsOnlyFontsAndColours)
{
    Ref<QLFont> font = QLFont::fontWithNameSize(*name("Helvetica"), 12);
    Ref<QLFont> bold = QLFont::fontWithNameSize(*name("Helvetica-Bold"), 14);
    ASSERT_TRUE(font && bold);
    Ref<NSNumberFormatterDeluxe> formatter = make<NSNumberFormatterDeluxe>();
    formatter->setFormat(*name("#,##0.00"));
    Ref<NSMutableAttributedString> text = ref_cast<NSMutableAttributedString>(
        NSAttributedString::attributedStringWithString(*name("Total: @amount@ due"), NSDictionary::dictionaryWithKeysAndObjects({{name("NSFont"), font}}))
            ->mutableCopy());
    text->addAttribute(*name("NSColor"), QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1), NSMakeRange(0, 5));
    text->addAttribute(*name("Formatter"), formatter, NSMakeRange(8, 6));
    // Replaces the plain font on the key's six characters only, so the string carries two
    // different fonts for the conversion to keep apart.
    text->addAttribute(*name("NSFont"), bold, NSMakeRange(8, 6));
    text->addAttribute(*name("NSUnderline"), NSNumber::numberWithInt(1), NSMakeRange(16, 3));

    Ref<NSAttributedString> shown = ql::appKitVersion(*text);
    EXPECT_EQ(text->string()->UTF8String(), shown->string()->UTF8String());
    Ref<NSFont> shownBold = ref_cast<NSFont>(shown->attributeAtIndex(*name("NSFont"), 9));
    ASSERT_TRUE(shownBold);
    EXPECT_EQ("Helvetica-Bold", std::string(shownBold->fontName()->UTF8String()));
    EXPECT_FLOAT_EQ(14, shownBold->pointSize());
    EXPECT_TRUE(ref_cast<NSColor>(shown->attributeAtIndex(*name("NSColor"), 0)));
    // Pointers are compared, not values: the formatter must be the same object after the
    // conversion, not an equal copy.
    EXPECT_EQ(formatter.get(), shown->attributeAtIndex(*name("Formatter"), 10).get());
    // Index 15 is the space after the closing sign, past the run that ends at 13, so a formatter
    // here would mean the run had grown.
    EXPECT_FALSE(shown->attributeAtIndex(*name("Formatter"), 15));

    Ref<NSAttributedString> back = ql::nonAppKitVersion(*shown);
    EXPECT_TRUE(back->isEqual(text.get()));
    // The way back must yield the very QLFont instance that went in, which is stricter than the
    // isEqual above.
    EXPECT_EQ(bold.get(), back->attributeAtIndex(*name("NSFont"), 8).get());
    EXPECT_EQ(formatter.get(), back->attributeAtIndex(*name("Formatter"), 8).get());
    EXPECT_TRUE(back->attributeAtIndex(*name("NSUnderline"), 17));
}
