/*
 * Splits attributed text into lines by adding up character widths, then stacks the lines downwards
 * by the heights of their fonts. layoutText hands the text to a short-lived LineMaker, which
 * alternates between finding where a line ends and building its runs, and sets the baselines in a
 * second pass once each line's tallest font is known. The default typesetter sits in one
 * process-wide slot, filled on request when it is empty.
 */
#include "platform/kit/NSTypesetter.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSFont.h"

namespace {

Ref<NSTypesetter>& installed()
{
    static Ref<NSTypesetter> typesetter;
    return typesetter;
}

Ref<NSFont> fontOfRun(const NSDictionary* attributes)
{
    Ref<NSObject> font = attributes ? attributes->objectForKey("NSFont") : nullptr;
    if (Ref<NSFont> kitFont = ref_cast<NSFont>(font))
        return kitFont;
    return NSFont::userFontOfSize(12);
}

Ref<NSColor> colorOfRun(const NSDictionary* attributes)
{
    Ref<NSObject> color = attributes ? attributes->objectForKey("NSColor") : nullptr;
    return ref_cast<NSColor>(color);
}

// Lines break after the last space that still fits, or before the character that does not fit
// when a word is wider than the line; a newline always ends its line.
class LineMaker {
public:
    LineMaker(const NSAttributedString& text, float width) : _text(text), _width(width) {}

    std::vector<NSLineFragment> lines()
    {
        std::vector<NSLineFragment> result;
        std::u16string_view characters = _text.characters();
        NSUInteger start = 0;
        while (start < characters.size()) {
            NSUInteger end = lineEnd(start);
            result.push_back(line(start, end));
            start = end;
        }
        if (!characters.empty() && characters.back() == u'\n')
            result.push_back(emptyLastLine());
        // The descender is negative, so subtracting it moves down: two lines with ascender 9 and
        // descender -3 get the baselines 9 and 21.
        float top = 0;
        for (NSLineFragment& line : result) {
            line.baseline = top + line.ascender;
            top = line.baseline - line.descender;
        }
        return result;
    }

private:
    // Both lineEnd and line add up these widths, so breaks and caret positions agree. Each UTF-16
    // unit is measured alone, in its own run's font, and a newline takes no room.
    float advance(NSUInteger index) const
    {
        Ref<NSFont> font = fontOfRun(_text.attributesAtIndex(index).get());
        char16_t character = _text.characters()[index];
        return character == u'\n' ? 0 : font->widthOfString(*NSString::stringWithCharacters(std::u16string(1, character)));
    }

    // The result is greater than start for a start inside the text, so lines() always advances.
    // With 10-unit characters and a width of 25, "ab cd" gives 3: the space reaches 30 but is let
    // past the edge, and the c at 40 breaks after it. "abcd" has no space and gives 2.
    NSUInteger lineEnd(NSUInteger start) const
    {
        std::u16string_view characters = _text.characters();
        float x = 0;
        NSUInteger lastSpace = NSNotFound;
        for (NSUInteger index = start; index < characters.size(); ++index) {
            char16_t character = characters[index];
            if (character == u'\n')
                return index + 1;
            if (character == u' ' || character == u'\t') {
                lastSpace = index;
                x += advance(index);
                continue;
            }
            x += advance(index);
            // The index test leaves one character on a line too narrow for it; without it lines()
            // would never end.
            if (x > _width && index > start)
                return lastSpace != NSNotFound ? lastSpace + 1 : index;
        }
        return characters.size();
    }

    NSLineFragment line(NSUInteger start, NSUInteger end) const
    {
        NSLineFragment line;
        line.characterRange = NSMakeRange(start, end - start);
        float x = 0;
        NSUInteger index = start;
        while (index < end) {
            NSRange effective;
            Ref<NSDictionary> attributes = _text.attributesAtIndex(index, &effective);
            // The attributes may hold beyond this line, so the run stops at whichever end comes
            // first.
            NSUInteger runEnd = std::min<NSUInteger>(end, effective.location + effective.length);
            Ref<NSFont> font = fontOfRun(attributes.get());
            NSGlyphRun run;
            run.location = index;
            run.drawX = x;
            run.font = font;
            run.color = colorOfRun(attributes.get());
            // One caret before the first character, then one after each: two 10-unit characters
            // starting at 30 give 30, 40, 50, and the next run begins at 50.
            run.caretX.push_back(x);
            for (; index < runEnd; ++index) {
                x += advance(index);
                run.caretX.push_back(x);
            }
            std::u16string_view characters = _text.characters().substr(run.location, runEnd - run.location);
            run.bytes = font->bytesOfString(*NSString::stringWithCharacters(std::u16string(characters)));
            line.ascender = std::max(line.ascender, font->ascender());
            line.descender = std::min(line.descender, font->descender());
            line.runs.push_back(std::move(run));
        }
        return line;
    }

    // The line after a final newline, in the newline's font: the caret's place there.
    NSLineFragment emptyLastLine() const
    {
        NSUInteger end = _text.length();
        Ref<NSFont> font = fontOfRun(_text.attributesAtIndex(end - 1).get());
        NSLineFragment line;
        line.characterRange = NSMakeRange(end, 0);
        line.ascender = font->ascender();
        line.descender = font->descender();
        NSGlyphRun run;
        run.location = end;
        run.caretX.push_back(0);
        run.font = font;
        line.runs.push_back(std::move(run));
        return line;
    }

    const NSAttributedString& _text;
    float _width;
};

} // namespace

NSTypesetter::~NSTypesetter() = default;

std::vector<NSLineFragment> NSTypesetter::layoutText(const NSAttributedString& text, float width)
{
    return LineMaker(text, width).lines();
}

Ref<NSTypesetter> NSTypesetter::defaultTypesetter()
{
    // Checked at each call, so installing null brings the kit's own back at the next request.
    if (!installed())
        installed() = make<NSTypesetter>();
    return installed();
}

void NSTypesetter::setDefaultTypesetter(Ref<NSTypesetter> typesetter)
{
    installed() = std::move(typesetter);
}
