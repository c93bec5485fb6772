/*
 * Turns RTF data into an attributed string whose runs carry engine fonts and colours. The platform
 * reader splits the text into runs; for each, the font is chosen from its name, size and style,
 * the colour from its three components, and the piece is appended to the result. Font choice tries
 * the exact name first, then a family table searched by words, then Helvetica. One run without a
 * font makes the whole conversion return nil.
 */
#include "engine/report/QLRTFText.h"

#include "engine/graphics/QLColor.h"
#include "engine/text/QLFont.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSRTFReader.h"
#include "platform/foundation/NSString.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// A family of the standard PostScript fonts, and the words of font names that choose it.
struct FontFamily {
    // Must be lowercase, because the font name is lowered before it is searched for them.
    std::initializer_list<std::string_view> words;
    // The table fills these four by position, so changing their order would silently swap styles.
    const char* regular;
    const char* bold;
    const char* italic;
    const char* boldItalic;
};

// Tried in order: "sans" must choose Helvetica before "serif" could choose Times.
const FontFamily fontFamilies[] = {
    {{"symbol"}, "Symbol", "Symbol", "Symbol", "Symbol"},
    {{"courier", "mono", "consolas", "menlo", "typewriter"}, "Courier", "Courier-Bold", "Courier-Oblique",
     "Courier-BoldOblique"},
    {{"helvetica", "arial", "sans", "swiss", "verdana", "tahoma", "calibri"}, "Helvetica", "Helvetica-Bold",
     "Helvetica-Oblique", "Helvetica-BoldOblique"},
    {{"palatino", "book antiqua"}, "Palatino-Roman", "Palatino-Bold", "Palatino-Italic", "Palatino-BoldItalic"},
    {{"times", "roman", "georgia", "serif"}, "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
};
// The Helvetica row, by index: a row inserted before it must change this number too.
const FontFamily& defaultFamily = fontFamilies[2];

const char* variantOfFamily(const FontFamily& family, bool bold, bool italic)
{
    // Both flags are tested first, since either single test below would also accept a bold italic
    // run.
    if (bold && italic)
        return family.boldItalic;
    if (bold)
        return family.bold;
    if (italic)
        return family.italic;
    return family.regular;
}

const FontFamily& familyForName(const std::string& name)
{
    std::string lowercase;
    // Only ASCII letters are lowered; other bytes of the UTF-8 name pass through unchanged.
    for (char character : name)
        lowercase.push_back(character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character);
    // Words match anywhere in the name and an earlier row wins: "Lucida Sans Typewriter" contains
    // "sans", but "typewriter" has already chosen Courier.
    for (const FontFamily& family : fontFamilies) {
        for (std::string_view word : family.words) {
            if (lowercase.find(word) != std::string::npos)
                return family;
        }
    }
    return defaultFamily;
}

bool flagAttribute(const NSDictionary& attributes, const char* name)
{
    // A missing attribute, or one that is not a number, counts as off.
    auto* number = dynamic_cast<NSNumber*>(attributes.objectForKey(name).get());
    return number && number->boolValue();
}

// The engine font for a run: the font of that name when the engine has it and the run is
// plain, else the matching style of the nearest standard family; Helvetica as the last resort.
Ref<QLFont> fontForAttributes(const NSDictionary& attributes)
{
    auto* sizeNumber = dynamic_cast<NSNumber*>(attributes.objectForKey(NSRTFFontSizeAttribute).get());
    float size = sizeNumber ? sizeNumber->floatValue() : 12;
    auto* name = dynamic_cast<NSString*>(attributes.objectForKey(NSRTFFontNameAttribute).get());
    bool bold = flagAttribute(attributes, NSRTFBoldAttribute);
    bool italic = flagAttribute(attributes, NSRTFItalicAttribute);
    // The lookup takes only a name and a size, so a styled run would lose its style here. Bold
    // "Arial" goes to the table instead and becomes Helvetica-Bold.
    if (name && !bold && !italic) {
        if (Ref<QLFont> font = QLFont::fontWithNameSize(*name, size))
            return font;
    }
    const FontFamily& family = name ? familyForName(name->UTF8String()) : defaultFamily;
    if (Ref<QLFont> font = QLFont::fontWithNameSize(*NSString::stringWithUTF8String(variantOfFamily(family, bold, italic)), size))
        return font;
    // May still be nil, which the caller checks.
    return QLFont::fontWithNameSize(*NSString::stringWithUTF8String(variantOfFamily(defaultFamily, bold, italic)), size);
}

Ref<QLColor> colorForAttributes(const NSDictionary& attributes)
{
    auto* components = dynamic_cast<NSArray*>(attributes.objectForKey(NSRTFColorAttribute).get());
    // Without exactly three components there is no colour, and the run gets no "NSColor" entry.
    if (!components || components->count() != 3)
        return nullptr;
    float values[3];
    for (NSUInteger index = 0; index < 3; ++index) {
        auto* number = dynamic_cast<NSNumber*>(components->objectAtIndex(index).get());
        // A component that is not a number counts as 0; the others are still used.
        values[index] = number ? number->floatValue() : 0;
    }
    return QLColor::colorWithDeviceRedGreenBlueAlpha(values[0], values[1], values[2], 1);
}

} // namespace

Ref<NSAttributedString> ql::attributedStringWithRTFData(const NSData& data)
{
    Ref<NSAttributedString> read = NSRTFReader::attributedStringWithRTF(data);
    if (!read)
        return nullptr;
    Ref<NSMutableAttributedString> text = make<NSMutableAttributedString>();
    // A view into the string held by read, which must stay alive until the loop ends.
    std::u16string_view characters = read->characters();
    // Runs carry only lengths, so their start is summed up here: lengths 5 and 3 give the pieces
    // at 0 and 5.
    NSUInteger location = 0;
    for (const NSAttributedString::Run& run : read->runs()) {
        Ref<QLFont> font = fontForAttributes(*run.attributes);
        if (!font)
            return nullptr;
        // A fresh dictionary, so attributes of the run other than font and colour are not carried
        // over.
        Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
        attributes->setObjectForKey(font, "NSFont");
        if (Ref<QLColor> color = colorForAttributes(*run.attributes))
            attributes->setObjectForKey(color, "NSColor");
        text->appendAttributedString(*NSAttributedString::attributedStringWithString(
            *NSString::stringWithCharacters(characters.substr(location, run.length)), attributes));
        location += run.length;
    }
    return text;
}
