#include "engine/html/QLText+HTML.h"

#include "engine/graphics/QLColor.h"
#include "engine/html/HTMLColor.h"
#include "engine/html/HTMLEscaping.h"
#include "engine/html/QLShape+HTML.h"
#include "engine/text/QLAFM.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextPrivate.h"
#include "platform/foundation/NSAttributedString.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace ql::html {

namespace {

double headerNumber(const QLFont& font, const char* key)
{
    auto* value = dynamic_cast<NSString*>(font.afmDictionary()->objectForKey(key).get());
    double number = value ? value->doubleValue() : 0;
    return std::isfinite(number) ? number : 0;
}

bool isBold(const QLFont& font)
{
    auto* weight = dynamic_cast<NSString*>(font.afmDictionary()->objectForKey("Weight").get());
    return weight && weight->isEqualToString("Bold");
}

// A CSS name quoted for a font list: quotes and backslashes escaped for CSS before the whole style
// is escaped for the attribute.
std::u16string quotedName(std::u16string_view name)
{
    std::u16string quoted = u"'";
    for (char16_t c : name) {
        if (c == u'\'' || c == u'\\')
            quoted += u'\\';
        if (c >= u' ')
            quoted += c;
    }
    return quoted + u"'";
}

// The families after the font's own: the font folder's fonts are the URW versions of the standard
// PostScript fonts, which a browser finds under their own names, then a generic family.
std::u16string fallbackFamilies(const QLFont& font, std::u16string_view family)
{
    static const std::pair<std::u16string_view, std::u16string_view> fallbacks[] = {
        {u"Helvetica", u"'Nimbus Sans', sans-serif"},
        {u"Helvetica Narrow", u"'Nimbus Sans Narrow', sans-serif"},
        {u"Times", u"'Nimbus Roman', serif"},
        {u"Courier", u"'Nimbus Mono PS', monospace"},
        {u"New Century Schoolbook", u"'C059', serif"},
        {u"Palatino", u"'P052', serif"},
        {u"ITC Bookman", u"'URW Bookman', serif"},
        {u"ITC Avant Garde Gothic", u"'URW Gothic', sans-serif"},
        {u"ITC Zapf Chancery", u"'Z003', cursive"},
        {u"Symbol", u"'Standard Symbols PS'"},
        {u"ZapfDingbats", u"'D050000L'"},
    };
    for (const auto& [name, list] : fallbacks)
        if (family == name)
            return std::u16string(list);
    return font.AFMFile()->isFixedPitch() ? u"monospace" : u"sans-serif";
}

std::u16string fontFamilies(const QLFont& font)
{
    Ref<NSString> family = font.familyName();
    std::u16string_view name = family ? family->characters() : std::u16string_view();
    return quotedName(name) + u", " + fallbackFamilies(font, name);
}

void appendRun(std::string& html, std::u16string_view characters, const NSDictionary& attributes)
{
    Ref<QLFont> font = engineVersionOfAttribute<QLFont>(attributes.objectForKey("NSFont").get());
    if (!font)
        font = QLFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), 12);
    Ref<QLColor> color = engineVersionOfAttribute<QLColor>(attributes.objectForKey("NSColor").get());
    std::string style = "font: ";
    if (font) {
        if (std::fabs(headerNumber(*font, "ItalicAngle")) > 0)
            style += "italic ";
        if (isBold(*font))
            style += "bold ";
        style += std::to_string(static_cast<int>(std::clamp(font->pointSize(), 0.0f, 10000.0f))) + "px ";
        appendEscapedHTML(style, fontFamilies(*font));
    }
    style += "; color: #" + HTMLColorText(color.get()) + ";";
    html += "<span style=\"" + style + "\">";
    appendEscapedHTML(html, characters);
    html += "</span>";
}

// The text-align of the text's first paragraph style; empty for left-aligned text.
std::string alignmentStyle(const NSAttributedString& string)
{
    for (const NSAttributedString::Run& run : string.runs()) {
        Ref<QLParagraphStyle> style =
            run.attributes ? engineVersionOfAttribute<QLParagraphStyle>(run.attributes->objectForKey("NSParagraphStyle").get())
                           : nullptr;
        if (!style)
            continue;
        switch (style->alignment()) {
        case 1: return "right";
        case 2: return "center";
        default: return {};
        }
    }
    return {};
}

} // namespace

std::string htmlString(const QLText& text)
{
    Ref<NSAttributedString> string = text.attributedString();
    if (!string || string->length() == 0)
        return {};
    std::string html = htmlTabsForString(text, std::string());
    std::string alignment = alignmentStyle(*string);
    html += alignment.empty() ? "<div>" : "<div style=\"text-align: " + alignment + ";\">";
    std::u16string_view characters = string->characters();
    std::size_t start = 0;
    for (const NSAttributedString::Run& run : string->runs()) {
        std::size_t length = std::min<std::size_t>(run.length, characters.size() - start);
        if (run.attributes)
            appendRun(html, characters.substr(start, length), *run.attributes);
        else
            appendRun(html, characters.substr(start, length), *NSDictionary::dictionary());
        start += length;
    }
    return html + "</div>\n";
}

} // namespace ql::html
