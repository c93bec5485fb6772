#include "engine/html/QLText+HTML.h"

#include "engine/graphics/QLColor.h"
#include "engine/html/HTMLColor.h"
#include "engine/html/HTMLEscaping.h"
#include "engine/html/HTMLStyleSheet.h"
#include "engine/text/QLAFM.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLTextLayout.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSStringEncoding.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace ql::html {

namespace {

double headerNumber(const QLFont& font, const char* key)
{
    auto* value = dynamic_cast<NSString*>(font.afmDictionary()->objectForKey(key).get());
    double number = value ? value->doubleValue() : 0;
    return std::isfinite(number) ? number : 0;
}

// The CSS weight of the font's "Weight" entry; 400 for a regular or unknown one.
int fontWeight(const QLFont& font)
{
    auto* weight = dynamic_cast<NSString*>(font.afmDictionary()->objectForKey("Weight").get());
    if (!weight)
        return 400;
    static const std::pair<const char*, int> weights[] = {
        {"Thin", 100},     {"ExtraLight", 200}, {"UltraLight", 200}, {"Light", 300}, {"Book", 400},
        {"Regular", 400},  {"Roman", 400},      {"Normal", 400},     {"Medium", 500}, {"Demi", 600},
        {"DemiBold", 600}, {"SemiBold", 600},   {"Semibold", 600},   {"Bold", 700},  {"ExtraBold", 800},
        {"Heavy", 900},    {"Black", 900},      {"Ultra", 900},
    };
    for (const auto& [name, value] : weights)
        if (weight->isEqualToString(name))
            return value;
    return 400;
}

// A name quoted for CSS inside a style element: quotes, backslashes, markup characters and
// everything outside printable ASCII as CSS escapes.
std::string quotedName(std::u16string_view name)
{
    std::string quoted = "'";
    for (char16_t c : name) {
        if (c < u' ')
            continue;
        if (c >= 0x7f || c == u'\'' || c == u'\\' || c == u'<' || c == u'>' || c == u'&') {
            char escape[12];
            std::snprintf(escape, sizeof escape, "\\%x ", static_cast<unsigned>(c));
            quoted += escape;
            continue;
        }
        quoted += static_cast<char>(c);
    }
    return quoted + "'";
}

// The families after the font's own: the font folder's fonts are the URW versions of the standard
// PostScript fonts, which a browser finds under their own names, then a generic family.
std::string fallbackFamilies(const QLFont& font, std::u16string_view family)
{
    static const std::pair<std::u16string_view, const char*> fallbacks[] = {
        {u"Helvetica", "'Nimbus Sans',sans-serif"},
        {u"Helvetica Narrow", "'Nimbus Sans Narrow',sans-serif"},
        {u"Times", "'Nimbus Roman',serif"},
        {u"Courier", "'Nimbus Mono PS',monospace"},
        {u"New Century Schoolbook", "'C059',serif"},
        {u"Palatino", "'P052',serif"},
        {u"ITC Bookman", "'URW Bookman',serif"},
        {u"ITC Avant Garde Gothic", "'URW Gothic',sans-serif"},
        {u"ITC Zapf Chancery", "'Z003',cursive"},
        {u"Symbol", "'Standard Symbols PS'"},
        {u"ZapfDingbats", "'D050000L'"},
    };
    for (const auto& [name, list] : fallbacks)
        if (family == name)
            return list;
    return font.AFMFile()->isFixedPitch() ? "monospace" : "sans-serif";
}

std::string fontDeclarations(const QLFont& font, const QLColor* color, bool underlined)
{
    std::string css = "font:";
    if (std::fabs(headerNumber(font, "ItalicAngle")) > 0)
        css += "italic ";
    if (int weight = fontWeight(font); weight != 400)
        css += std::to_string(weight) + " ";
    css += HTMLPoints(std::clamp(font.pointSize(), 0.0f, 10000.0f)) + " ";
    Ref<NSString> family = font.familyName();
    std::u16string_view name = family ? family->characters() : std::u16string_view();
    css += quotedName(name) + "," + fallbackFamilies(font, name);
    // The layout joins only "fi" and "fl", and only where the font has them: the browser's own
    // ligatures ("ff" even in a fixed-pitch face) would narrow words. The layout's are marked
    // where they are (appendTextWithLigatures).
    css += ";font-variant-ligatures:none;color:#" + HTMLColorText(color);
    if (underlined)
        css += ";text-decoration:underline";
    return css;
}

// The declarations of the fonts met last: a report repeats a few fonts and colours thousands of
// times. Holds them so that no other takes their address; single-threaded by design.
const std::string& cachedFontDeclarations(const Ref<QLFont>& font, const Ref<QLColor>& color, bool underlined)
{
    struct Entry {
        Ref<QLFont> font;
        Ref<QLColor> color;
        bool underlined;
        std::string css;
    };
    static std::vector<Entry> entries;
    for (const Entry& entry : entries)
        if (entry.font == font && entry.color == color && entry.underlined == underlined)
            return entry.css;
    if (entries.size() >= 32)
        entries.erase(entries.begin());
    entries.push_back({font, color, underlined, fontDeclarations(*font, color.get(), underlined)});
    return entries.back().css;
}

// The characters of laid-out bytes in the font's encoding; the layout's ligatures stay the
// ligature characters (U+FB01, U+FB02) until they are written.
std::u16string charactersOf(std::string_view bytes, const QLFont& font)
{
    std::u16string characters;
    characters.reserve(bytes.size());
    for (char byte : bytes) {
        char16_t character = characterForCode(static_cast<unsigned char>(byte), font.stringEncoding());
        if (character != 0)
            characters += character;
    }
    return characters;
}

// The characters escaped, a ligature of the layout as its two letters in a span that lets the
// browser join them (class "lg"): the joined glyph is as wide as in the PDF, narrower than the
// letters apart in most faces, and the text still reads "fi" when copied or searched.
void appendTextWithLigatures(std::string& html, std::u16string_view characters)
{
    while (!characters.empty()) {
        std::size_t ligature = characters.find_first_of(u"\uFB01\uFB02");
        appendEscapedHTML(html, characters.substr(0, ligature));
        if (ligature == std::u16string_view::npos)
            return;
        html += characters[ligature] == u'\uFB01' ? "<span class=\"lg\">fi</span>" : "<span class=\"lg\">fl</span>";
        characters.remove_prefix(ligature + 1);
    }
}

// Laid-out text of one font, colour and underline.
struct Run {
    Ref<QLFont> font;
    Ref<QLColor> color;
    bool underlined;
    std::u16string characters;
};

// Fragments that follow one another on a line, as the browser sets them in one go: the layout
// splits a line at kerning pairs, which the browser applies itself. A tab's gap starts another.
struct Segment {
    double x;
    double baseline;
    double end;
    std::vector<Run> runs;
};

double widthOf(std::string_view bytes, const QLFont& font)
{
    double width = 0;
    for (char byte : bytes)
        width += font.widths()[static_cast<unsigned char>(byte)];
    return width;
}

// The segments in the text's coordinates: x from the bounds' left edge, baselines from its top.
std::vector<Segment> segmentsOf(QLTextLayout& layout, NSRect bounds)
{
    std::vector<Segment> segments;
    QLTextLayout::Fragment fragment;
    while (layout.nextFragment(fragment)) {
        if (!fragment.font)
            continue;
        double x = fragment.origin.x - NSMinX(bounds);
        double baseline = NSMaxY(bounds) - fragment.origin.y;
        double width = widthOf(fragment.chars, *fragment.font);
        // Kerning moves a fragment by a small part of the size; a tab by more.
        double slack = 0.25 * fragment.font->pointSize();
        bool continues = !segments.empty() && std::fabs(segments.back().baseline - baseline) < 0.01
            && std::fabs(segments.back().end - x) <= slack;
        if (!continues)
            segments.push_back({x, baseline, x, {}});
        Segment& segment = segments.back();
        segment.end = x + width;
        std::u16string characters = charactersOf(fragment.chars, *fragment.font);
        if (!segment.runs.empty() && segment.runs.back().font == fragment.font && segment.runs.back().color == fragment.color
            && segment.runs.back().underlined == fragment.underlined) {
            segment.runs.back().characters += characters;
            continue;
        }
        segment.runs.push_back({fragment.font, fragment.color, fragment.underlined, std::move(characters)});
    }
    return segments;
}

// The declarations that set a segment's first baseline: the block's line is as high as its
// strut (var(--b)) and the text's own line height is 0, so the baseline lies at the strut's
// bottom whatever the browser's font metrics. A baseline too near the top (or above it) lifts
// the block instead.
std::string baselineDeclarations(const Segment& segment, bool mayLift, bool& lifted)
{
    double size = 0;
    for (const Run& run : segment.runs)
        size = std::max(size, static_cast<double>(run.font->pointSize()));
    lifted = segment.baseline < 0.6 * size;
    if (!lifted)
        return ";--b:" + HTMLPoints(segment.baseline);
    if (!mayLift)
        return {};
    return ";--b:" + HTMLPoints(size) + ";top:" + HTMLPoints(segment.baseline - size);
}

void appendRuns(std::string& html, const Segment& segment)
{
    bool first = true;
    for (const Run& run : segment.runs) {
        if (first) {
            appendTextWithLigatures(html, run.characters);
            first = false;
            continue;
        }
        html += "<span class=\"" + HTMLStyleSheet::current().classForDeclarations(
                    cachedFontDeclarations(run.font, run.color, run.underlined)) + "\">";
        appendTextWithLigatures(html, run.characters);
        html += "</span>";
    }
}

} // namespace

HTMLContent htmlContent(const QLText& text)
{
    Ref<NSAttributedString> string = text.attributedString();
    if (!string || string->length() == 0)
        return {};
    Ref<QLTextLayout> layout = text.beginTextLayout();
    if (!layout)
        return {};
    std::vector<Segment> segments = segmentsOf(*layout, text.bounds());
    if (segments.empty())
        return {};
    HTMLContent content;
    bool lifted = false;
    if (segments.size() == 1) {
        // One line: the box is the line.
        const Segment& only = segments.front();
        std::string baseline = baselineDeclarations(only, false, lifted);
        if (!lifted) {
            const Run& first = only.runs.front();
            content.declarations = cachedFontDeclarations(first.font, first.color, first.underlined) + baseline;
            if (only.x != 0)
                content.declarations += ";text-indent:" + HTMLPoints(only.x);
            appendRuns(content.body, only);
            return content;
        }
    }
    for (const Segment& segment : segments) {
        const Run& first = segment.runs.front();
        std::string declarations = cachedFontDeclarations(first.font, first.color, first.underlined)
            + baselineDeclarations(segment, true, lifted);
        if (segment.x != 0)
            declarations += ";left:" + HTMLPoints(segment.x);
        content.body += "<div class=\"l " + HTMLStyleSheet::current().classForDeclarations(declarations) + "\">";
        appendRuns(content.body, segment);
        content.body += "</div>";
    }
    return content;
}

} // namespace ql::html
