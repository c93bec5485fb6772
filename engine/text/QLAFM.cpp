/*
 * Loads the metrics of one font from its folder and answers header values, bounds and string
 * widths from them. The factory reads the metrics text, lets the reader fill the object, freezes
 * the often-used header values and then reads the outline file; a failed check on the way gives
 * null. Other header values are parsed from the dictionary's strings at each call. Measuring adds
 * integer widths and kern values by byte code and scales the sum once at the end.
 */
#include "engine/text/QLAFM.h"

#include "engine/foundation/QLEngineState.h"
#include "engine/text/QLTextPrivate.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSException.h"

#include <cmath>
#include <optional>

namespace {

// Metrics files are outside input: reading stops at this size.
constexpr std::size_t kMaximumMetricsFileSize = 16 * 1024 * 1024;

} // namespace

QLAFM::QLAFM() : _afmDictionary(NSMutableDictionary::dictionary()), _encodingdict(NSMutableDictionary::dictionary())
{
}

QLAFM::~QLAFM()
{
    QLEngineState::the().fontMetrics().removeObject(this);
}

Ref<QLAFM> QLAFM::afmWithFontDirectory(const NSString& directory)
{
    // A folder "Fonts/Foo.font" gives the base name "Foo" and so the path
    // "Fonts/Foo.font/Foo.afm".
    Ref<NSString> baseName = directory.lastPathComponent()->stringByDeletingPathExtension();
    std::string path = directory.stringByAppendingPathComponent(*baseName->stringByAppendingPathExtension("afm"))
                           ->UTF8String();
    std::optional<std::string> text = ql::readFileWithLimit(path, kMaximumMetricsFileSize);
    if (!text)
        return nullptr;
    Ref<QLAFM> afm = make<QLAFM>();
    afm->_filePath = NSString::stringWithString(directory);
    if (!readMetricsFile(*afm, *text, path))
        return nullptr;
    // Must follow the parsing: from here on, the cached getters no longer see changes to the
    // dictionary.
    afm->cacheHeaderValues();
    Ref<NSString> fontName = afm->fontName();
    // The name comes from the file's text and becomes part of the outline file's path, so it must
    // be one plain path component before readFontFile runs.
    if (!fontName || !isPlainPathComponent(fontName->UTF8String()))
        return nullptr;
    afm->readFontFile();
    return afm;
}

void QLAFM::cacheHeaderValues()
{
    _fontName = fontName();
    _stringEncoding = stringEncoding();
    _underlinePosition = underlinePosition();
    _underlineThickness = underlineThickness();
    // Set last, because the getters called above return the still unfilled fields once this is
    // true.
    _headerCached = true;
}

Ref<NSString> QLAFM::fontName() const
{
    if (_headerCached)
        return _fontName;
    return ref_cast<NSString>(_afmDictionary->objectForKey("FontName"));
}

Ref<NSString> QLAFM::familyName() const
{
    return ref_cast<NSString>(_afmDictionary->objectForKey("FamilyName"));
}

Ref<NSString> QLAFM::fontEncodingScheme() const
{
    return ref_cast<NSString>(_afmDictionary->objectForKey("EncodingScheme"));
}

int QLAFM::intHeaderValue(std::string_view key) const
{
    auto* text = dynamic_cast<NSString*>(_afmDictionary->objectForKey(key).get());
    if (!text)
        return 0;
    std::optional<double> value = ql::parseDouble(text->UTF8String());
    // Checked before the cast, since converting NaN or a double beyond the range of int is
    // undefined.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > kLargestMetric)
        return 0;
    // Truncates towards zero: "-15.5" becomes -15, not -16.
    return static_cast<int>(std::trunc(*value));
}

int QLAFM::ascender() const { return intHeaderValue("Ascender"); }
int QLAFM::descender() const { return intHeaderValue("Descender"); }
int QLAFM::underlinePosition() const { return _headerCached ? _underlinePosition : intHeaderValue("UnderlinePosition"); }
int QLAFM::underlineThickness() const { return _headerCached ? _underlineThickness : intHeaderValue("UnderlineThickness"); }
int QLAFM::capHeight() const { return intHeaderValue("CapHeight"); }
int QLAFM::xHeight() const { return intHeaderValue("XHeight"); }
int QLAFM::italicAngle() const { return intHeaderValue("ItalicAngle"); }

bool QLAFM::isFixedPitch() const
{
    auto* value = dynamic_cast<NSString*>(_afmDictionary->objectForKey("IsFixedPitch").get());
    return value && value->isEqualToString("true");
}

bool QLAFM::usesStandardEncoding() const
{
    Ref<NSString> scheme = fontEncodingScheme();
    return scheme && scheme->isEqualToString("AdobeStandardEncoding");
}

NSRect QLAFM::fontBBox() const
{
    // Turns two corners into origin and size: corners (-100, -200) and (900, 800) give a width and
    // height of 1000.
    return NSMakeRect(_minx, _miny, _maxx - _minx, _maxy - _miny);
}

void QLAFM::getMinYMaxY(int* minY, int* maxY) const
{
    if (minY)
        *minY = _miny;
    if (maxY)
        *maxY = _maxy;
}

NSStringEncoding QLAFM::stringEncoding() const
{
    if (_headerCached)
        return _stringEncoding;
    Ref<NSString> name = fontName();
    // A font without a name also gets the NEXTSTEP encoding.
    return name && name->isEqualToString("Symbol") ? NSSymbolStringEncoding : NSNEXTSTEPStringEncoding;
}

float QLAFM::widthOfStringSize(const NSString& string, float size) const
{
    NSStringEncoding encoding = stringEncoding();
    long long total = 0;
    int previous = -1;
    for (char16_t character : string.characters()) {
        std::optional<unsigned char> code = ql::codeForCharacter(character, encoding);
        if (!code || *code == 0) {
            // Code 0 counts as missing too; the reset keeps the characters on either side from
            // being kerned together.
            previous = -1;
            continue;
        }
        total += _widths[*code];
        if (previous >= 0)
            total += kernPair(previous, *code);
        previous = *code;
    }
    // Widths 722 and 500 with a kern value of -80 total 1142, which at size 12 gives 13.704.
    return static_cast<float>(total) * size / 1000;
}
