/*
 * Builds fonts from metrics given in thousandths of the point size and shares them through the
 * cache in the engine state. Archive records and font keys both end in fontWithNameSize, which
 * asks the cache first and loads metrics only on a miss. The byte widths are scaled once, in the
 * constructor, while the other metrics are scaled at each call. The destructor takes the font out
 * of the cache again, so the two must stay in step.
 */
#include "engine/text/QLFont.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/QLEngineState.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSException.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

// Must match the tail of the format in keyForFontNameSize; fontWithKey compares it with what
// remains after the name and the size.
constexpr std::string_view kKeySuffix = "pt. [] (-1)";

bool isKeyBlank(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

} // namespace

QLFont::QLFont(Ref<QLAFM> afm, float size) : _afm(std::move(afm)), _pointsize(size)
{
    const std::array<int, 256>& widths = _afm->widths();
    NSRange range = _afm->encodingRange();
    // Bounded by the encoding range and by the table; codes outside the range keep the width 0. A
    // width of 500 at size 12 becomes 6 points.
    for (NSUInteger code = range.location; code < NSMaxRange(range) && code < _widths.size(); ++code)
        _widths[code] = static_cast<float>(widths[code]) * size / 1000;
}

QLFont::~QLFont()
{
    // No reference is left at this point, so an entry that stayed behind would name a destroyed
    // font.
    QLEngineState::the().fonts().removeObject(this);
}

void QLFont::setUpClass(Class& record)
{
    record.addClassMethod(SEL("newWithArchiver:"), [](std::span<const Value> arguments) {
        // The reference cast throws std::bad_cast when the argument is an object other than an
        // archiver.
        auto& archiver = dynamic_cast<QLArchiver&>(*arguments[0].objectValue());
        return Value::ofObject(newWithArchiver(archiver));
    });
    record.addMethod("nonAppKitVersion", &QLFont::nonAppKitVersion);
}

Ref<QLFont> QLFont::newWithArchiver(QLArchiver& archiver)
{
    Ref<NSString> name = archiver.readNSStringWithName("Name");
    float size = archiver.readFloatWithName("Size");
    // Checked ahead of the lookup, which also answers nil for such a size and would lead to the
    // "not found" message. The size is read again as text for the message.
    if (!std::isfinite(size))
        NSException::raiseFormat(NSGenericException, "The font \"%@\" has the size %@, which is out of range", name,
                                 archiver.readNSStringWithName("Size"));
    // A record without a name ends in the same error as an unknown font.
    Ref<QLFont> font = name ? fontWithNameSize(*name, size) : nullptr;
    if (!font)
        NSException::raiseFormat(NSGenericException,
                                 "The font \"%@\" was not found on this system.  Make sure all fonts used in the "
                                 "report templates are installed in one of the system font directories.",
                                 name);
    archiver.rememberObject(font.get());
    return font;
}

void QLFont::writeToArchiver(QLArchiver& archiver)
{
    // Written under the window system's class name; QLKitUnarchiverDelegate maps it back to this
    // class.
    archiver.currentDict()->setObjectForKey(NSString::stringWithUTF8String("NSFont"), "Class");
    archiver.writeStringWithName(fontName().get(), "Name");
    archiver.writeFloatWithName(_pointsize, "Size");
}

Ref<QLFont> QLFont::fontWithNameSize(const NSString& name, float size)
{
    if (!std::isfinite(size))
        return nullptr;
    // The key rounds to three decimals, so 12.0001 and 12 share one font, with the exact size of
    // whichever was asked for first.
    Ref<NSString> key = keyForFontNameSize(name, size);
    std::string cacheKey = key->UTF8String();
    QLObjectCache<QLFont>& cache = QLEngineState::the().fonts();
    if (Ref<QLFont> cached = cache.objectForKey(cacheKey))
        return cached;
    Ref<QLAFM> afm = QLAFM::fontWithName(name);
    // Nothing is cached for a failure, so the next request looks for the metrics again.
    if (!afm)
        return nullptr;
    Ref<QLFont> font = make<QLFont>(std::move(afm), size);
    cache.setObjectForKey(font, cacheKey);
    return font;
}

Ref<NSString> QLFont::keyForFontNameSize(const NSString& name, float size)
{
    return NSString::stringWithFormat("%@ %.3f pt. [] (-1)", name, size);
}

Ref<QLFont> QLFont::fontWithKey(const NSString& key)
{
    std::string text = key.UTF8String();
    // Drops the first and last characters; a lone quote becomes an empty text, which has no name
    // and fails below.
    if (!text.empty() && text.front() == '"')
        text = text.size() < 2 ? std::string() : text.substr(1, text.size() - 2);
    // A key spelled exactly as in the cache is answered without being parsed.
    if (Ref<QLFont> cached = QLEngineState::the().fonts().objectForKey(text))
        return cached;
    std::string_view rest = text;
    std::size_t nameEnd = 0;
    while (nameEnd < rest.size() && !isKeyBlank(rest[nameEnd]))
        ++nameEnd;
    std::string_view name = rest.substr(0, nameEnd);
    rest.remove_prefix(nameEnd);
    while (!rest.empty() && isKeyBlank(rest.front()))
        rest.remove_prefix(1);
    std::size_t sizeEnd = 0;
    while (sizeEnd < rest.size() && !isKeyBlank(rest[sizeEnd]))
        ++sizeEnd;
    // For "Helvetica 12.000 pt. [] (-1)" the name is already cut off, this takes "12.000", and
    // "pt. [] (-1)" is left for the suffix check.
    std::optional<double> size = ql::parseDouble(rest.substr(0, sizeEnd));
    rest.remove_prefix(sizeEnd);
    while (!rest.empty() && isKeyBlank(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty() && isKeyBlank(rest.back()))
        rest.remove_suffix(1);
    if (name.empty() || !size || rest != kKeySuffix)
        return nullptr;
    // The key is formatted anew from the parsed size, so "Helvetica 12 pt. [] (-1)" finds the same
    // font as the spelling with 12.000.
    return fontWithNameSize(*NSString::stringWithUTF8String(name), static_cast<float>(*size));
}

float QLFont::height() const
{
    return static_cast<float>(_afm->height()) * afmConversionFactor();
}

float QLFont::ascender() const
{
    return static_cast<float>(_afm->ascender()) * afmConversionFactor();
}

float QLFont::descender() const
{
    return static_cast<float>(_afm->descender()) * afmConversionFactor();
}

float QLFont::underlinePosition() const
{
    return static_cast<float>(_afm->underlinePosition()) * afmConversionFactor();
}

float QLFont::underlineThickness() const
{
    return static_cast<float>(_afm->underlineThickness()) * afmConversionFactor();
}

NSRect QLFont::fontBBox() const
{
    NSRect box = _afm->fontBBox();
    float factor = afmConversionFactor();
    return NSMakeRect(box.origin.x * factor, box.origin.y * factor, box.size.width * factor,
                      box.size.height * factor);
}

float QLFont::kernPair(unsigned first, unsigned second) const
{
    return static_cast<float>(_afm->kernPair(first, second)) * afmConversionFactor();
}

void QLFont::getMinYMaxY(float* minY, float* maxY) const
{
    int lowest = 0;
    int highest = 0;
    _afm->getMinYMaxY(&lowest, &highest);
    // Rounds outwards: at size 12 a lowest value of -225 gives -2.7 and so -3, and a highest of
    // 931 gives 11.172 and so 12. Either pointer may be null.
    if (minY)
        *minY = std::floor(static_cast<float>(lowest) * _pointsize / 1000);
    if (maxY)
        *maxY = std::ceil(static_cast<float>(highest) * _pointsize / 1000);
}

Ref<NSString> QLFont::description() const
{
    return keyForFontNameSize(*fontName(), _pointsize);
}

Ref<NSObject> QLFont::copyWithZone() const
{
    // The cast only removes const for the reference; no method here changes the size or widths
    // after construction.
    return Ref<NSObject>(const_cast<QLFont*>(this));
}
