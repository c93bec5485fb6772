#include "engine/html/QLText+HTML.h"

#include "engine/graphics/QLColor.h"
#include "engine/html/HTMLEscaping.h"
#include "engine/html/QLShape+HTML.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLTextPrivate.h"
#include "platform/foundation/NSAttributedString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ql::html {

namespace {

// One colour component as a byte: times 255, truncated, held to 0..255.
int componentByte(float component)
{
    if (!(component > 0))
        return 0;
    return static_cast<int>(std::min(component * 255.0f, 255.0f));
}

std::string colorText(const QLColor* color)
{
    if (!color)
        return "000000";
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", componentByte(color->redComponent()),
                  componentByte(color->greenComponent()), componentByte(color->blueComponent()));
    return text;
}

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

// The family as a quoted CSS name: the name comes from font metrics, so quotes and backslashes
// are escaped for CSS before the whole style is escaped for the attribute.
std::u16string quotedFamily(const QLFont& font)
{
    Ref<NSString> family = font.familyName();
    std::u16string quoted = u"'";
    if (family) {
        for (char16_t c : family->characters()) {
            if (c == u'\'' || c == u'\\')
                quoted += u'\\';
            if (c >= u' ')
                quoted += c;
        }
    }
    return quoted + u"'";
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
        appendEscapedHTML(style, quotedFamily(*font));
    }
    style += "; color: #" + colorText(color.get()) + ";";
    html += "<span style=\"" + style + "\">";
    appendEscapedHTML(html, characters);
    html += "</span>";
}

} // namespace

std::string htmlString(const QLText& text)
{
    Ref<NSAttributedString> string = text.attributedString();
    if (!string || string->length() == 0)
        return {};
    std::string html = htmlTabsForString(text, std::string());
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
    return html + "\n";
}

} // namespace ql::html
