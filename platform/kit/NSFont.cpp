/*
 * Hands out shared fonts by name and size and measures text with them. A lookup tries the table
 * first and then asks the window server, so repeated requests give the same object. Measurements
 * convert the string to the font's encoding, fetch metrics by name, and scale their thousandths by
 * the point size; without metrics, fixed proportions of the size are used.
 */
#include "platform/kit/NSFont.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/back/WindowServer.h"

#include <optional>
#include <unordered_map>

namespace {

std::unordered_map<std::string, Ref<NSFont>>& sharedFonts()
{
    static std::unordered_map<std::string, Ref<NSFont>> fonts;
    return fonts;
}

// Sizes count to three decimals: 12 and 12.0001 both give "Helvetica 12.000 pt. [] (-1)" and so
// share the font made first. The description uses the same text.
Ref<NSString> keyForFont(const NSString& name, float size)
{
    return NSString::stringWithFormat("%@ %.3f pt. [] (-1)", name, size);
}

} // namespace

// The UTF-8 name is read from the member because the parameter has been moved from, so _fontName
// must be declared before _fontNameUTF8.
NSFont::NSFont(Ref<NSString> fontName, float pointSize)
    : _fontName(std::move(fontName)), _fontNameUTF8(_fontName->UTF8String()), _pointSize(pointSize)
{
}

NSFont::~NSFont() = default;

Ref<NSFont> NSFont::fontWithNameSize(const NSString& name, float size)
{
    if (name.length() == 0)
        return nullptr;
    std::string key = keyForFont(name, size)->UTF8String();
    auto found = sharedFonts().find(key);
    if (found != sharedFonts().end())
        return found->second;
    // A refusal is not remembered, so the server is asked again next time.
    if (!WindowServer::sharedServer().hasFont(name.UTF8String()))
        return nullptr;
    Ref<NSFont> font = make<NSFont>(copyObject(name), size);
    sharedFonts().emplace(std::move(key), font);
    return font;
}

Ref<NSFont> NSFont::userFontOfSize(float size)
{
    // Zero and negative sizes mean 12 points.
    return fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), size > 0 ? size : 12);
}

Ref<NSFont> NSFont::systemFontOfSize(float size)
{
    return userFontOfSize(size);
}

Ref<NSFont> NSFont::boldSystemFontOfSize(float size)
{
    return fontWithNameSize(*NSString::stringWithUTF8String("Helvetica-Bold"), size > 0 ? size : 12);
}

namespace {

std::optional<DPSFontMetrics> metricsOf(const NSString& name)
{
    Ref<DPSFontResources> resources = WindowServer::sharedServer().fontResources();
    if (!resources)
        return std::nullopt;
    return resources->metricsForFont(name.UTF8String());
}

} // namespace

float NSFont::widthOfString(const NSString& string) const
{
    return widthOfBytes(bytesOfString(string));
}

NSStringEncoding NSFont::mostCompatibleStringEncoding() const
{
    return _fontName->isEqualToString("Symbol") ? NSSymbolStringEncoding : NSNEXTSTEPStringEncoding;
}

std::string NSFont::bytesOfString(const NSString& string) const
{
    // The true argument allows lossy conversion, so a character outside the encoding need not fail
    // the whole string.
    Ref<NSData> bytes = string.dataUsingEncoding(mostCompatibleStringEncoding(), true);
    return bytes ? std::string(bytes->view()) : std::string();
}

float NSFont::widthOfBytes(std::string_view bytes) const
{
    std::optional<DPSFontMetrics> metrics = metricsOf(*_fontName);
    // Half the point size per byte: 4 bytes at 12 points give 24.
    if (!metrics)
        return static_cast<float>(bytes.size()) * _pointSize / 2;
    float thousandths = 0;
    // Unsigned, so bytes above 127 index the widths from 128 up instead of going negative. Widths
    // 500 and 250 at 12 points give 9.
    for (unsigned char byte : bytes)
        thousandths += metrics->widths[byte];
    return thousandths * _pointSize / 1000;
}

float NSFont::ascender() const
{
    std::optional<DPSFontMetrics> metrics = metricsOf(*_fontName);
    return (metrics ? metrics->ascender / 1000 : 0.75f) * _pointSize;
}

float NSFont::descender() const
{
    std::optional<DPSFontMetrics> metrics = metricsOf(*_fontName);
    // Negative below the baseline: the fallback at 12 points is -3.
    return (metrics ? metrics->descender / 1000 : -0.25f) * _pointSize;
}

NSRect NSFont::boundingRectForFont() const
{
    std::optional<DPSFontMetrics> metrics = metricsOf(*_fontName);
    if (!metrics)
        return NSMakeRect(0, -0.25f * _pointSize, _pointSize, _pointSize);
    const auto& box = metrics->boundingBox;
    float scale = _pointSize / 1000;
    // The metrics give two corners: (-100, -200) and (1000, 900) at 10 points become origin (-1,
    // -2), size 11 by 11.
    return NSMakeRect(box[0] * scale, box[1] * scale, (box[2] - box[0]) * scale, (box[3] - box[1]) * scale);
}

void NSFont::set() const
{
    PSselectfont(_fontNameUTF8.c_str(), _pointSize);
}

Ref<NSString> NSFont::description() const
{
    return keyForFont(*_fontName, _pointSize);
}

Ref<NSObject> NSFont::copyWithZone() const
{
    // A copy is this same font with another reference, which keeps shared fonts identical by
    // pointer.
    return Ref<NSObject>(const_cast<NSFont*>(this));
}
