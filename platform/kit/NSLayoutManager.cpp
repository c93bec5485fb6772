/*
 * Keeps the laid-out lines of one text storage in a cache and answers geometry questions from it.
 * A new storage, typesetter or width, or an edit reported by the storage, only marks the cache
 * stale and asks the view to redraw. The next call of lines() runs the typesetter again, and hit
 * testing, caret placement and the used height all go through lines(), so each brings the layout
 * up to date first.
 */
#include "platform/kit/NSLayoutManager.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSView.h"

#include <cmath>

NSLayoutManager::NSLayoutManager() : _typesetter(NSTypesetter::defaultTypesetter())
{
}

NSLayoutManager::~NSLayoutManager()
{
    // A storage shared with other managers can outlive this one, so the manager takes itself off
    // its list before it goes.
    if (_textStorage)
        _textStorage->removeLayoutManager(this);
}

void NSLayoutManager::replaceTextStorage(Ref<NSTextStorage> storage)
{
    // Done before the assignment below, which may release the last reference to the old storage.
    if (_textStorage)
        _textStorage->removeLayoutManager(this);
    _textStorage = std::move(storage);
    // A null storage is accepted: the manager then has no text and lines() comes out empty.
    if (_textStorage)
        _textStorage->addLayoutManager(this);
    invalidate();
}

void NSLayoutManager::setTypesetter(Ref<NSTypesetter> typesetter)
{
    _typesetter = std::move(typesetter);
    invalidate();
}

void NSLayoutManager::setLineWidth(float width)
{
    // Setting the same width again keeps the cached lines and causes no redraw.
    if (width == _lineWidth)
        return;
    _lineWidth = width;
    invalidate();
}

// Nothing is laid out here, so several changes in a row cost one layout at the next query.
void NSLayoutManager::invalidate()
{
    _valid = false;
    if (_textView)
        _textView->setNeedsDisplay(true);
}

// The reference is to the cache itself: a later layout replaces its contents, so lines and runs
// taken from it must not be kept across a change.
const std::vector<NSLineFragment>& NSLayoutManager::lines()
{
    if (_valid)
        return _lines;
    // Dropped even when there is nothing to lay out: without a storage, a typesetter or any
    // characters, the empty list is the valid result.
    _lines.clear();
    if (_textStorage && _typesetter && _textStorage->length() > 0)
        _lines = _typesetter->layoutText(*_textStorage, _lineWidth);
    _valid = true;
    return _lines;
}

NSUInteger NSLayoutManager::glyphIndexForPoint(NSPoint point, float* fraction)
{
    if (fraction)
        *fraction = 0;
    const std::vector<NSLineFragment>& all = lines();
    if (all.empty())
        return 0;
    // The last line stands in for points below all lines. Descenders are negative, so baseline -
    // descender is a line's lower edge: baseline 12 and descender -3 give 15.
    const NSLineFragment* line = &all.back();
    for (const NSLineFragment& candidate : all) {
        if (point.y <= candidate.baseline - candidate.descender) {
            line = &candidate;
            break;
        }
    }
    NSUInteger last = line->characterRange.location + line->characterRange.length;
    for (const NSGlyphRun& run : line->runs) {
        // caretX holds one more position than the run's length, so entries index and index + 1 are
        // a character's two edges. With edges 10 and 18, x = 12 gives a fraction of 0.25; a point
        // left of the line takes the first character with 0.
        for (NSUInteger index = 0; index < run.length(); ++index) {
            float left = run.caretX[index];
            float right = run.caretX[index + 1];
            if (point.x < right) {
                if (fraction && right > left)
                    *fraction = std::clamp((point.x - left) / (right - left), 0.0f, 1.0f);
                return run.location + index;
            }
        }
    }
    // Past the end of the line: its last character, unless the line holds the text's end.
    if (fraction)
        *fraction = 1;
    if (line->characterRange.length == 0)
        return line->characterRange.location;
    // A line of 4 characters starting at 5 has last = 9 and answers 8, with the fraction 1 set
    // above.
    return last > 0 ? last - 1 : 0;
}

NSLayoutManager::Caret NSLayoutManager::caretForCharacterIndex(NSUInteger index, NSFont* emptyFont)
{
    const std::vector<NSLineFragment>& all = lines();
    if (all.empty())
        return caretOfEmptyText(emptyFont);
    // A caret at a line's end stands at the start of the next line; the last line takes the rest
    // (after a final newline that is the typesetter's empty line below it).
    const NSLineFragment* line = &all.back();
    for (const NSLineFragment& candidate : all) {
        if (index < candidate.characterRange.location + candidate.characterRange.length) {
            line = &candidate;
            break;
        }
    }
    Caret caret;
    caret.baseline = line->baseline;
    caret.ascender = line->ascender;
    caret.descender = line->descender;
    // The fallback when no run covers the index: x starts at the first run's left edge and the
    // loop moves it to the right end of each run it passes.
    caret.x = line->runs.empty() ? 0 : line->runs.front().caretX.front();
    for (const NSGlyphRun& run : line->runs) {
        // The end is included so that the caret can stand after a run's last character; where two
        // runs meet, the earlier one gives the position.
        if (index >= run.location && index <= run.location + run.length()) {
            caret.x = run.caretX[index - run.location];
            return caret;
        }
        caret.x = run.caretX.back();
    }
    return caret;
}

NSLayoutManager::Caret NSLayoutManager::caretOfEmptyText(NSFont* font)
{
    Ref<NSFont> typing = font ? Ref<NSFont>(font) : NSFont::userFontOfSize(12);
    Caret caret;
    caret.ascender = typing ? typing->ascender() : 9;
    caret.descender = typing ? typing->descender() : -3;
    // Used as it stands when there is no typesetter or the probe gives no line: the line's top is
    // at 0, so the baseline lies one ascender below.
    caret.baseline = caret.ascender;
    if (!typing || !_typesetter)
        return caret;
    // Where the typesetter puts the first line of a text in that font: a typed character will
    // stand there.
    Ref<NSAttributedString> probe = NSAttributedString::attributedStringWithString(
        *NSString::stringWithUTF8String("\n"), NSDictionary::dictionaryWithKeysAndObjects({{NSString::stringWithUTF8String("NSFont"), typing}}));
    // The probe is a string of its own, laid out in the same width, so neither the storage nor the
    // cached lines are touched.
    std::vector<NSLineFragment> probeLines = _typesetter->layoutText(*probe, _lineWidth);
    if (probeLines.empty())
        return caret;
    const NSLineFragment& first = probeLines.front();
    caret.x = first.runs.empty() ? 0 : first.runs.front().caretX.front();
    caret.baseline = first.baseline;
    caret.ascender = first.ascender;
    caret.descender = first.descender;
    return caret;
}

float NSLayoutManager::usedHeight()
{
    const std::vector<NSLineFragment>& all = lines();
    return all.empty() ? 0 : all.back().baseline - all.back().descender;
}

// The storage argument goes unused: whatever was edited, the whole text is laid out again.
void NSLayoutManager::textStorageEdited(NSTextStorage&)
{
    invalidate();
}
