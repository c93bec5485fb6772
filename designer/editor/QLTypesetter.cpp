#include "designer/editor/QLTypesetter.h"

#include "designer/editor/NSAttributedString+AppKitInterface.h"
#include "designer/editor/QLColor+AppKitInterface.h"

#include "engine/graphics/QLColor.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLTextLayout.h"

#include "platform/foundation/NSException.h"

namespace {

// Deep enough for any text a shape holds: the editor shows every line, the shape clips.
constexpr float kFrameHeight = 1.0e6f;
// NEXTSTEP codes of the "fi" and "fl" ligatures the engine joins letter pairs into.
constexpr unsigned char kLigatureFi = 174;
constexpr unsigned char kLigatureFl = 175;

Ref<NSFont> kitFont(const QLFont& font)
{
    Ref<NSFont> kit = ql::appKitVersion(font);
    return kit ? kit : NSFont::userFontOfSize(font.pointSize());
}

// No characters: the caret's place on an empty line, where its stand-in was laid out.
NSGlyphRun emptyRunOfFragment(const QLTextLayout::Fragment& fragment)
{
    NSGlyphRun run;
    run.location = fragment.characterIndex;
    run.drawX = fragment.origin.x;
    run.caretX.push_back(fragment.origin.x);
    run.font = kitFont(*fragment.font);
    return run;
}

NSGlyphRun runOfFragment(const QLTextLayout::Fragment& fragment, std::u16string_view characters)
{
    NSGlyphRun run;
    run.location = fragment.characterIndex;
    run.bytes = std::string(fragment.chars);
    run.drawX = fragment.origin.x;
    run.font = kitFont(*fragment.font);
    run.color = fragment.color ? ql::appKitVersion(*fragment.color) : nullptr;
    run.underlined = fragment.underlined;
    float x = fragment.origin.x;
    run.caretX.push_back(x);
    NSUInteger index = fragment.characterIndex;
    for (unsigned char byte : fragment.chars) {
        float width = fragment.font->widths()[byte];
        bool ligature = (byte == kLigatureFi || byte == kLigatureFl) && index + 1 < characters.size() && characters[index] == u'f'
                        && (characters[index + 1] == u'i' || characters[index + 1] == u'l');
        if (ligature) {
            run.caretX.push_back(x + width / 2);
            ++index;
        }
        x += width;
        run.caretX.push_back(x);
        ++index;
    }
    return run;
}

// Where empty lines start: at the text's start or after a newline, and before a newline or at
// the end. The engine lays out no glyph there, so each gets a stand-in letter whose line tells
// where the caret goes.
std::vector<NSUInteger> emptyLineStarts(std::u16string_view characters)
{
    std::vector<NSUInteger> starts;
    for (NSUInteger index = 0; index <= characters.size(); ++index) {
        bool afterBreak = index == 0 || characters[index - 1] == u'\n';
        bool beforeBreak = index == characters.size() || characters[index] == u'\n';
        if (afterBreak && beforeBreak)
            starts.push_back(index);
    }
    return starts;
}

// The text with a stand-in before each of the starts (ascending), in the font of the newline it
// stands for. A narrow letter: it must fit the narrowest line the text can have.
Ref<NSAttributedString> textWithStandIns(const NSAttributedString& text, const std::vector<NSUInteger>& starts)
{
    Ref<NSMutableAttributedString> laidOut = static_ref_cast<NSMutableAttributedString>(text.mutableCopy());
    Ref<NSString> standIn = NSString::stringWithUTF8String("i");
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        NSUInteger from = *start < text.length() ? *start : *start - 1;
        laidOut->insertAttributedString(*NSAttributedString::attributedStringWithString(*standIn, text.attributesAtIndex(from)), *start);
    }
    return laidOut;
}

} // namespace

QLTypesetter::QLTypesetter() : _layout(make<QLTextLayout>())
{
}

QLTypesetter::~QLTypesetter() = default;

std::vector<NSLineFragment> QLTypesetter::layoutText(const NSAttributedString& text, float width)
{
    if (text.length() == 0)
        return {};
    std::vector<NSLineFragment> lines;
    std::vector<NSUInteger> starts = emptyLineStarts(text.characters());
    try {
        Ref<NSAttributedString> withStandIns = starts.empty() ? nullptr : textWithStandIns(text, starts);
        _layout->setAttributedString(ql::nonAppKitVersion(withStandIns ? *withStandIns : text));
        _layout->setTextFrame(NSMakeRect(0, 0, width, kFrameHeight));
        _layout->setVerticalAlignment(0);
        _layout->startLayout();
        QLTextLayout::Fragment fragment;
        // Back to the text's own indexes: the stand-ins before a fragment count off (fragments
        // come in the text's order), and a stand-in becomes an empty run where its line starts.
        std::size_t before = 0;
        while (_layout->nextFragment(fragment)) {
            while (before < starts.size() && starts[before] + before < fragment.characterIndex)
                ++before;
            bool standIn = before < starts.size() && starts[before] + before == fragment.characterIndex;
            fragment.characterIndex -= before;
            float baseline = kFrameHeight - fragment.origin.y;
            if (lines.empty() || baseline != lines.back().baseline) {
                lines.emplace_back();
                lines.back().baseline = baseline;
                lines.back().characterRange.location = lines.size() == 1 ? 0 : fragment.characterIndex;
            }
            NSLineFragment& line = lines.back();
            line.ascender = std::max(line.ascender, fragment.font->ascender());
            line.descender = std::min(line.descender, fragment.font->descender());
            line.runs.push_back(standIn ? emptyRunOfFragment(fragment) : runOfFragment(fragment, text.characters()));
        }
    } catch (const NSException&) {
        return NSTypesetter::layoutText(text, width);
    }
    for (std::size_t index = 0; index < lines.size(); ++index) {
        NSUInteger end = index + 1 < lines.size() ? lines[index + 1].characterRange.location : text.length();
        lines[index].characterRange.length = end - lines[index].characterRange.location;
    }
    return lines;
}
