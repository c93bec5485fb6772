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

NSGlyphRun runOfFragment(const QLTextLayout::Fragment& fragment, std::u16string_view characters)
{
    NSGlyphRun run;
    run.location = fragment.characterIndex;
    run.bytes = std::string(fragment.chars);
    run.drawX = fragment.origin.x;
    run.font = ql::appKitVersion(*fragment.font);
    if (!run.font)
        run.font = NSFont::userFontOfSize(fragment.font->pointSize());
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

} // namespace

QLTypesetter::QLTypesetter() : _layout(make<QLTextLayout>())
{
}

QLTypesetter::~QLTypesetter() = default;

std::vector<NSLineFragment> QLTypesetter::layoutText(const NSAttributedString& text, float width)
{
    std::vector<NSLineFragment> lines;
    try {
        _layout->setAttributedString(ql::nonAppKitVersion(text));
        _layout->setTextFrame(NSMakeRect(0, 0, width, kFrameHeight));
        _layout->setVerticalAlignment(0);
        _layout->startLayout();
        QLTextLayout::Fragment fragment;
        while (_layout->nextFragment(fragment)) {
            float baseline = kFrameHeight - fragment.origin.y;
            if (lines.empty() || baseline != lines.back().baseline) {
                lines.emplace_back();
                lines.back().baseline = baseline;
                lines.back().characterRange.location = lines.size() == 1 ? 0 : fragment.characterIndex;
            }
            NSLineFragment& line = lines.back();
            line.ascender = std::max(line.ascender, fragment.font->ascender());
            line.descender = std::min(line.descender, fragment.font->descender());
            line.runs.push_back(runOfFragment(fragment, text.characters()));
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
