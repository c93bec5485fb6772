#include "platform/kit/NSLayoutManager.h"

#include "platform/kit/NSFont.h"
#include "platform/kit/NSView.h"

#include <cmath>

NSLayoutManager::NSLayoutManager() : _typesetter(NSTypesetter::defaultTypesetter())
{
}

NSLayoutManager::~NSLayoutManager()
{
    if (_textStorage)
        _textStorage->removeLayoutManager(this);
}

void NSLayoutManager::replaceTextStorage(Ref<NSTextStorage> storage)
{
    if (_textStorage)
        _textStorage->removeLayoutManager(this);
    _textStorage = std::move(storage);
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
    if (width == _lineWidth)
        return;
    _lineWidth = width;
    invalidate();
}

void NSLayoutManager::invalidate()
{
    _valid = false;
    if (_textView)
        _textView->setNeedsDisplay(true);
}

const std::vector<NSLineFragment>& NSLayoutManager::lines()
{
    if (_valid)
        return _lines;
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
    const NSLineFragment* line = &all.back();
    for (const NSLineFragment& candidate : all) {
        if (point.y <= candidate.baseline - candidate.descender) {
            line = &candidate;
            break;
        }
    }
    NSUInteger last = line->characterRange.location + line->characterRange.length;
    for (const NSGlyphRun& run : line->runs) {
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
    return last > 0 ? last - 1 : 0;
}

NSLayoutManager::Caret NSLayoutManager::caretForCharacterIndex(NSUInteger index, const NSFont* emptyFont)
{
    Caret caret;
    const std::vector<NSLineFragment>& all = lines();
    if (all.empty()) {
        caret.ascender = emptyFont ? emptyFont->ascender() : 9;
        caret.descender = emptyFont ? emptyFont->descender() : -3;
        caret.baseline = caret.ascender;
        return caret;
    }
    // A caret at a line's end stands at the start of the next line; the last line takes the rest.
    const NSLineFragment* line = &all.back();
    for (const NSLineFragment& candidate : all) {
        if (index < candidate.characterRange.location + candidate.characterRange.length) {
            line = &candidate;
            break;
        }
    }
    caret.baseline = line->baseline;
    caret.ascender = line->ascender;
    caret.descender = line->descender;
    NSUInteger lineEnd = line->characterRange.location + line->characterRange.length;
    if (index >= lineEnd && line == &all.back() && lineEnd > 0 && _textStorage->characters()[lineEnd - 1] == u'\n') {
        // After a final newline: the start of an empty line below.
        caret.baseline = line->baseline - line->descender + line->ascender;
        return caret;
    }
    caret.x = line->runs.empty() ? 0 : line->runs.front().caretX.front();
    for (const NSGlyphRun& run : line->runs) {
        if (index >= run.location && index <= run.location + run.length()) {
            caret.x = run.caretX[index - run.location];
            return caret;
        }
        caret.x = run.caretX.back();
    }
    return caret;
}

float NSLayoutManager::usedHeight()
{
    const std::vector<NSLineFragment>& all = lines();
    return all.empty() ? 0 : all.back().baseline - all.back().descender;
}

void NSLayoutManager::textStorageEdited(NSTextStorage&)
{
    invalidate();
}
