/*
 * Turns font metrics into the PDF objects of a font: the font dictionary, its encoding, its
 * descriptor and the embedded font program. writeAFMPDF leads: it writes the dictionary into the
 * stream and registers the other objects in the file's cross-reference table, which writes them
 * later in the same pass. Resource names come from a cache in the engine state, so the name
 * written here is the one that PDFNameForFont gives to any other caller until that state is
 * cleared.
 */
#include "engine/pdf/writer/QLAFM+PDFEncoding.h"

#include "engine/foundation/QLEngineState.h"
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "engine/pdf/writer/PDFInlineDictionary.h"
#include "engine/pdf/writer/PDFNameValue.h"
#include "engine/pdf/writer/PDFStream.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

// PDFFontType returns these very pointers, and the code below compares them by address and not by
// text. A string with the same letters from elsewhere would not match.
const char* const PDFTypeOneFontType = "Type1";
const char* const PDFMultipleMasterFontType = "MMType1";
const char* const PDFTypeThreeFontType = "Type3";
const char* const PDFTrueTypeFontType = "TrueType";

namespace {

// The fonts PDF readers supply themselves (PDF Reference 5.5.1): never embedded, no widths.
constexpr std::array<std::string_view, 14> builtins = {
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",   "Helvetica",
    "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Symbol", "Times-Roman",
    "Times-Bold",  "Times-Italic",   "Times-BoldItalic",  "ZapfDingbats"};

// Font name to resource name, and the number of the next resource name. Resource names live in
// the engine state and are shared by every file written, so a font keeps its name across files
// until the state is cleared. Single-threaded by design.
class PDFFontNames final : public QLEngineCache {
public:
    Ref<NSMutableDictionary> table = NSMutableDictionary::dictionaryWithCapacity(2);
    int counter = 0;
    // Every text asks, mostly for the font of the text before: the last answer is kept with the
    // font-name object it was for, held so that no other name can take its address.
    Ref<NSString> lastFontName;
    Ref<NSString> lastName;

    // The last answer has to go with the table. If it stayed, its font would keep an old name such
    // as Font0 while the restarted counter gave Font0 to another font.
    void clear() override
    {
        table->removeAllObjects();
        counter = 0;
        lastFontName = nullptr;
        lastName = nullptr;
    }
};

// A PDF name token's characters after the slash: font and glyph names come from metrics files.
std::string nameToken(const NSString* name)
{
    // A nil name is treated as an empty string.
    return PDFNameValue::token(name ? name->UTF8String() : std::string());
}

// The encoding's glyphs in code order; glyphs of one code in name order, so the text is stable.
bool glyphsorter(const std::pair<int, Ref<NSString>>& a, const std::pair<int, Ref<NSString>>& b)
{
    // Two entries equal in code and name are not less than each other, as std::sort requires.
    if (a.first != b.first)
        return a.first < b.first;
    return a.second->compare(*b.second) == NSOrderedAscending;
}

} // namespace

namespace ql::pdf {

// The type counts as well as the name: a TrueType font called Helvetica is not built in and gets
// widths and a descriptor. The type is asked only when there is a name, and PDFFontType raises for
// types it does not support.
bool isBase14Font(const QLAFM& afm)
{
    Ref<NSString> name = afm.fontName();
    if (!name || PDFFontType(afm) != PDFTypeOneFontType)
        return false;
    std::string text = name->UTF8String();
    return std::find(builtins.begin(), builtins.end(), text) != builtins.end();
}

Ref<NSString> PDFNameForFont(const QLAFM& afm)
{
    PDFFontNames& names = QLEngineState::the().cache<PDFFontNames>();
    Ref<NSString> fontName = afm.fontName();
    // Compares the name objects by identity, which avoids hashing the string. An equal name in
    // another object misses here but finds the same entry in the table below.
    if (fontName && fontName.get() == names.lastFontName.get())
        return names.lastName;
    Ref<NSString> name = ref_cast<NSString>(names.table->objectForKey(fontName.get()));
    if (!name) {
        // The first font becomes Font0, the next Font1. The key is the font's name, so two metrics
        // objects with equal font names share one resource name.
        name = NSString::stringWithFormat("Font%d", names.counter++);
        names.table->setObjectForKey(name, fontName);
    }
    names.lastFontName = fontName;
    names.lastName = name;
    return name;
}

Ref<NSString> PDFName(const QLAFM& afm)
{
    return PDFNameForFont(afm);
}

// Maps the metrics' type number to the PDF subtype. Composite fonts (2) and unknown numbers raise,
// so callers never get a null pointer.
const char* PDFFontType(const QLAFM& afm)
{
    switch (afm.fontType()) {
    case 1:
        return PDFTypeOneFontType;
    case 3:
        return PDFTypeThreeFontType;
    case 42:
        return PDFTrueTypeFontType;
    case 2:
        NSException::raise(NSGenericException, "No support for composite fonts");
    default:
        NSException::raiseFormat(NSGenericException, "Unknown font type %d\n", afm.fontType());
    }
}

// Each value is a separate bit of the descriptor's Flags entry, so adding them is the same as
// combining them. A fixed-pitch, slanted font in the standard encoding without serifs gives 1 + 32
// + 64 = 97.
int PDFFontFlags(const QLAFM& afm)
{
    int flags = 0;
    if (afm.isFixedPitch())
        flags += 1;
    if (afm.hasSerifs())
        flags += 2;
    if (afm.usesStandardEncoding())
        flags += 32;
    if (afm.italicAngle() != 0)
        flags += 64;
    return flags;
}

Ref<NSString> baseFontName(const QLAFM& afm)
{
    return afm.fontName();
}

// May run while the cross-reference table is writing its objects: the encoding and descriptor
// registered here are appended to the table, and its loop reaches them later.
void writeAFMPDF(const QLAFM& afm, PDFFile& file, NSMutableData& stream)
{
    const char* type = PDFFontType(afm);
    appendFormat(stream, "<</Type /Font /Subtype /%s /Name /%@\n", type, PDFName(afm));
    if (type == PDFTypeThreeFontType)
        NSException::raise(NSGenericException, "Type 3 fonts not supported");
    PDFXRefTable& objects = file.crossRefTable();
    appendFormat(stream, "/BaseFont /%s\n", nameToken(baseFontName(afm).get()));
    // Equal encodings share one object.
    if (afm.encodingdict()->count() > 0)
        appendFormat(stream, "/Encoding %@\n", objects.addPDFObjectIfAbsent(PDFFontEncoding(afm)));
    if (!isBase14Font(afm)) {
        appendString(stream, "/FirstChar 32 /LastChar 255\n/Widths [\n");
        // The array must hold one width for each code from FirstChar to LastChar, 224 in all;
        // change the loop and these two entries together.
        for (int code = 32; code <= 255; ++code)
            appendFormat(stream, "%d ", afm.widths()[code]);
        appendString(stream, "]\n");
        // The descriptor is new at each call and registered by identity, so it is not shared
        // between fonts.
        appendFormat(stream, "/FontDescriptor %@\n", objects.addPDFObject(PDFFontDescriptor(afm, file)));
    }
    appendString(stream, ">>");
}

// Builds the descriptor and, when the file embeds fonts, registers the font program on the way.
// The program thus gets its number before the descriptor does: after object 7, the program is 8
// and the descriptor 9. writeAFMPDF does not come here for the built-in fonts, which is why they
// are not embedded even when the file asks for it.
Ref<PDFInlineDictionary> PDFFontDescriptor(const QLAFM& afm, PDFFile& file)
{
    Ref<PDFInlineDictionary> descriptor = make<PDFInlineDictionary>();
    descriptor->setObjectForKey(PDFNameValue::nameWithString("FontDescriptor"), "Type");
    descriptor->setObjectForKey(NSNumber::numberWithInt(afm.ascender()), "Ascent");
    descriptor->setObjectForKey(NSNumber::numberWithInt(afm.capHeight()), "CapHeight");
    descriptor->setObjectForKey(NSNumber::numberWithInt(afm.descender()), "Descent");
    descriptor->setObjectForKey(NSNumber::numberWithInt(PDFFontFlags(afm)), "Flags");
    descriptor->setObjectForKey(PDFRectArray(afm.fontBBox()), "FontBBox");
    descriptor->setObjectForKey(PDFNameValue::nameWithString(afm.fontName() ? afm.fontName()->UTF8String() : std::string()),
                                "FontName");
    descriptor->setObjectForKey(NSNumber::numberWithInt(afm.italicAngle()), "ItalicAngle");
    descriptor->setObjectForKey(NSNumber::numberWithInt(afm.verticalStemWidth()), "StemV");
    descriptor->setObjectForKey(NSNumber::numberWithInt(afm.xHeight()), "XHeight");
    if (file.shouldEmbedFonts()) {
        if (afm.fontType() != 1 && afm.fontType() != 42)
            NSException::raiseFormat(NSGenericException, "Can't embed %@\n", afm.fontName());
        // The key tells readers the program's format: FontFile for Type 1, FontFile2 for TrueType.
        descriptor->setObjectForKey(file.crossRefTable().addPDFObject(PDFFontFile(afm, file)),
                                    afm.fontType() == 1 ? "FontFile" : "FontFile2");
    }
    return descriptor;
}

// Wraps the font program in a stream with the lengths that readers need to split it. These are the
// lengths of the program before compression; PDFStream adds Length for the stored bytes when it is
// written.
Ref<PDFStream> PDFFontFile(const QLAFM& afm, PDFFile&)
{
    if (afm.fontType() != 1 && afm.fontType() != 42)
        NSException::raiseFormat(NSGenericException, "Can't embed %@\n", afm.fontName());
    int length1 = 0;
    int length2 = 0;
    int length3 = 0;
    Ref<NSData> program = afm.fontFileWithLength1Length2Length3(&length1, &length2, &length3);
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionaryWithCapacity(3);
    dictionary->setObjectForKey(NSNumber::numberWithInt(length1), "Length1");
    // Only a Type 1 program has three parts (clear text, encrypted part and trailer); a TrueType
    // program is described by Length1 alone.
    if (afm.fontType() == 1) {
        dictionary->setObjectForKey(NSNumber::numberWithInt(length2), "Length2");
        dictionary->setObjectForKey(NSNumber::numberWithInt(length3), "Length3");
    }
    return make<PDFStream>(program, dictionary.get());
}

// Lists the glyphs as a Differences array. Codes 65, 66 and 97 for A, B and a give [65 /A /B 97
// /a]. Sorting makes the result independent of the dictionary's order, so that fonts with the same
// encoding produce the same array.
Ref<PDFInlineDictionary> PDFFontEncoding(const QLAFM& afm)
{
    std::vector<std::pair<int, Ref<NSString>>> glyphs;
    glyphs.reserve(afm.encodingdict()->count());
    for (const auto& [name, code] : *afm.encodingdict()) {
        Ref<NSNumber> number = ref_cast<NSNumber>(code);
        Ref<NSString> glyph = ref_cast<NSString>(name);
        // Entries that are not a glyph name with a number are left out.
        if (number && glyph)
            glyphs.emplace_back(number->intValue(), glyph);
    }
    std::sort(glyphs.begin(), glyphs.end(), glyphsorter);
    // A code starts each run of consecutive codes; the names follow it.
    Ref<NSMutableArray> differences = NSMutableArray::arrayWithCapacity(glyphs.size() + 8);
    // Far below any code, so the first glyph starts a run even at code 0; a start value of -1
    // would make 0 look like a continuation and drop its number.
    int previous = -999;
    for (const auto& [code, glyph] : glyphs) {
        // A second glyph on the same code also fails this test, so the code is written again
        // before it.
        if (code != previous + 1)
            differences->addObject(NSNumber::numberWithInt(code));
        differences->addObject(PDFNameValue::nameWithString(glyph->UTF8String()));
        previous = code;
    }
    Ref<PDFInlineDictionary> encoding = make<PDFInlineDictionary>();
    encoding->setObjectForKey(PDFNameValue::nameWithString("Encoding"), "Type");
    encoding->setObjectForKey(differences, "Differences");
    return encoding;
}

} // namespace ql::pdf
