#include "engine/text/QLTextLayout.h"

#include "engine/foundation/QLEngineState.h"
#include "engine/graphics/QLColor.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextPrivate.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

namespace {

// The layout's count of passes and its switch live in the engine state, so clearing the state
// starts them afresh. Single-threaded by design.
class TextLayoutState final : public QLEngineCache {
public:
    unsigned long long layoutPassCount = 0;
    // Whether simple texts skip the line breaker (QLTextLayout::setUsesSingleLineLayout).
    bool singleLineLayout = true;

    void clear() override
    {
        layoutPassCount = 0;
        singleLineLayout = true;
    }
};

TextLayoutState& layoutState()
{
    return QLEngineState::the().cache<TextLayoutState>();
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr unsigned char kSpace = ' ';
constexpr unsigned char kTab = '\t';
constexpr unsigned char kNewline = '\n';
// NEXTSTEP codes of the "fi" and "fl" ligatures.
constexpr unsigned char kLigatureFi = 174;
constexpr unsigned char kLigatureFl = 175;

enum class LineEnd { Paragraph, Wrap, TextEnd };

[[noreturn]] void raiseInvalidFragment()
{
    NSException::raise("Internal Text Layout exception", "Invalid attempt to add fragment");
}

// The line's right edge by the paragraph's tail indent: from the left edge when positive, from
// the frame's right edge otherwise.
float rightEdge(float tailIndent, float frameWidth)
{
    return tailIndent > 0 ? std::min(tailIndent, frameWidth) : frameWidth + tailIndent;
}

// How far a finished line's fragments move right for the paragraph's alignment.
float alignmentShift(int alignment, float left, float right, float width)
{
    float shift = 0;
    switch (alignment) {
    case 0:
        shift = left;
        break;
    case 1:
        shift = right - width;
        break;
    case 2:
        shift = std::round((right - left - width) / 2 + left);
        break;
    default:
        break;
    }
    // A frame growing without a width limit has no right edge to align to.
    return std::isfinite(shift) ? shift : left;
}

// The lowest point of a line below its baseline (0 for a line without glyphs) and its height.
float lineLowest(float lowest, float highest)
{
    return lowest <= highest ? lowest : 0;
}

float lineExtent(float lowest, float highest, float minimumHeight)
{
    return std::max(highest - lineLowest(lowest, highest), minimumHeight);
}

} // namespace

// One pass of line breaking over the layout's text. Lengths are points; x runs from the line's
// left edge until the line is finished, y from the frame's top edge downwards.
class QLTextLayout::LineBreaker {
public:
    explicit LineBreaker(QLTextLayout& layout)
        : _layout(layout),
          _text(*layout._thetext),
          _frameWidth(layout._frame.size.width),
          _frameHeight(layout._frame.size.height)
    {
    }

    // Lays the text out from the starting index; answers where the next piece starts.
    NSUInteger run(NSUInteger start)
    {
        _resumeIndex = start;
        NSUInteger index = start;
        while (!_stopped && index < _text.length() && _y <= _frameHeight) {
            NSRange runRange;
            NSUInteger run = _text.attributeIndexForCharacterIndexRange(index, &runRange);
            index = layOutRun(run, index, NSMaxRange(runRange));
        }
        if (!_stopped && _haveLine)
            endLine(LineEnd::TextEnd, _x + _pending, _text.length());
        if (!_stopped && index >= _text.length())
            return NSNotFound;
        return _resumeIndex;
    }

    // The height of the text: the running height, with the spacing after the last line ended
    // by a newline or a tab, and the extent of a line left open when the layout stopped.
    float textHeight() const { return _haveLine ? _y + lineExtent() : _y; }

private:
    // Where the line could wrap: a space or a tab, with the line as it was there.
    struct BreakPoint {
        bool valid = false;
        NSUInteger index = 0;
        std::size_t fragCount = 0;
        float width = 0;
        float lowest = 0;
        float highest = 0;
        NSUInteger fragStart = 0;
        float x = 0;
    };

    TextLine& currentLine() { return _layout._allLines.back(); }
    const unsigned char* bytes() const { return _text.encodedBytes(); }

    // The bytes of one run from the index; answers the index to go on from.
    NSUInteger layOutRun(NSUInteger run, NSUInteger passStart, NSUInteger runEnd)
    {
        _fragStart = passStart;
        _pending = 0;
        const QLAttributedData::RunStyle& style = _text.styleAtAttributeIndex(run);
        takeStyle(style.paragraphStyle);
        _underlined = style.underlineStyle != 0;
        takeFont(style.font);
        NSUInteger index = passStart;
        while (index < runEnd) {
            unsigned char character = bytes()[index];
            if (!_haveLine) {
                if (character == kSpace) {
                    _x += (*_widths)[kSpace];
                    _fragStart = ++index;
                    continue;
                }
                startLine();
            }
            if (character == kNewline) {
                emitFragment(_fragStart, index);
                if (!endLine(LineEnd::Paragraph, _x + _pending, index + 1))
                    return index;
                _fragStart = ++index;
                continue;
            }
            if (character == kSpace || character == kTab)
                _break = {true, index, currentLine().frags.size(), _x + _pending, _lowest, _highest, _fragStart, _x};
            if (character == kTab) {
                if (!advanceToTabStop(index))
                    return index;
                ++index;
                continue;
            }
            if (character == 'f' && _ligatures && index + 2 < runEnd)
                character = replaceLigature(index, runEnd);
            float width = (*_widths)[character];
            if (_x + _pending + width <= _usable) {
                accept(index, character, width);
                ++index;
                continue;
            }
            if (!_lineHasContent && !_break.valid && fitsNoLaterLine(width)) {
                // Wrapping would only add empty lines; the text from here is left to a later
                // piece, which may be wider.
                _stopped = true;
                return index;
            }
            if (!_break.valid) {
                emitFragment(_fragStart, index);
                if (!endLine(LineEnd::Wrap, _x + _pending, index))
                    return index;
                _fragStart = index;
                continue;
            }
            NSUInteger resume = wrapAtBreak();
            if (_stopped)
                return resume;
            if (resume < passStart) {
                // The break lay in an earlier run: go on from there with that run's font.
                _font = nullptr;
                _lowest = kInfinity;
                _highest = 0;
                return resume;
            }
            _fragStart = index = resume;
        }
        if (_fragStart > runEnd)
            NSException::raise(NSInternalInconsistencyException, "bad fragment length");
        emitFragment(_fragStart, runEnd);
        _x += _pending;
        _pending = 0;
        if (!_haveLine) {
            _font = nullptr;
            _lowest = kInfinity;
            _highest = 0;
        }
        return runEnd;
    }

    void takeStyle(Ref<QLParagraphStyle> style)
    {
        if (!style)
            style = QLParagraphStyle::defaultParagraphStyle();
        if (_style && style->isEqual(_style.get()))
            return;
        _style = style;
        _firstLineLeft = style->alignment() == 0 ? style->firstLineHeadIndent() : style->headIndent();
        _left = _firstLineLeft;
        setRightEdge();
        _tabs = style->getTabStopsInLineWidthLineStart(_usable, _left);
        _tabCursor = 0;
    }

    // Every line after a wrap starts at the head indent with nothing on it: a character wider
    // than that line (or than the frame) fits no line of the paragraph.
    bool fitsNoLaterLine(float width) const
    {
        return width > _frameWidth || width > _right - _style->headIndent();
    }

    void setRightEdge()
    {
        _right = rightEdge(_style->tailIndent(), _frameWidth);
        _usable = _right - _left;
    }

    void takeFont(const Ref<QLFont>& font)
    {
        if (font == _font)
            return;
        _font = font;
        _widths = &font->widths();
        _ligatures = font->hasLigatures();
        _underlinePosition = font->underlinePosition();
        _underlineThickness = font->underlineThickness();
        font->getMinYMaxY(&_fontLowest, &_fontHighest);
        _highest = std::max(_highest, _fontHighest);
        _lowest = std::min(_lowest, _fontLowest);
        _afm = font->AFMFile().get();
        _conversionFactor = font->afmConversionFactor();
        _previousByte = -1;
    }

    void startLine()
    {
        Lines& lines = _layout._allLines;
        if (lines.empty() || !lines.back().frags.empty())
            _layout.addLine();
        else
            lines.back() = TextLine {0, std::move(lines.back().frags)};
        _haveLine = true;
        _lineHasContent = false;
    }

    void accept(NSUInteger index, unsigned char character, float width)
    {
        if (_previousByte >= 0) {
            int kern = _afm->kernPair(static_cast<unsigned>(_previousByte), character);
            if (kern != 0) {
                emitFragment(_fragStart, index);
                _x = _x + _pending + static_cast<float>(kern) * _conversionFactor;
                _pending = 0;
                _fragStart = index;
            }
        }
        _pending += width;
        _previousByte = character;
        _lineHasContent = true;
    }

    // Emits the text before the tab and moves to the next stop; a tab past the last stop ends
    // the line. NO when that line did not fit.
    bool advanceToTabStop(NSUInteger index)
    {
        emitFragment(_fragStart, index);
        _x += _pending;
        _pending = 0;
        _fragStart = index + 1;
        _previousByte = -1;
        while (_tabCursor < _tabs.size() && _tabs[_tabCursor] <= _x + _left)
            ++_tabCursor;
        if (_tabCursor < _tabs.size()) {
            _x = _tabs[_tabCursor] - _left;
            return true;
        }
        return endLine(LineEnd::Wrap, _x, index + 1);
    }

    // "fi" and "fl" become one ligature byte, unless the pair ends the run.
    unsigned char replaceLigature(NSUInteger index, NSUInteger& runEnd)
    {
        unsigned char next = bytes()[index + 1];
        if (next != 'i' && next != 'l')
            return 'f';
        unsigned char ligature = next == 'i' ? kLigatureFi : kLigatureFl;
        _text.replaceCharactersInRangeWithCharactersLength(NSMakeRange(index, 2), &ligature, 1);
        _layout.noteLigatureAt(index);
        --runEnd;
        return ligature;
    }

    // Cuts the line back to its last break and ends it there; answers the byte after the break.
    NSUInteger wrapAtBreak()
    {
        TextLine& line = currentLine();
        _lowest = _break.lowest;
        _highest = _break.highest;
        line.frags.resize(_break.fragCount);
        if (_break.index > _break.fragStart)
            line.frags.push_back({_break.fragStart, _break.index - _break.fragStart, _break.x});
        NSUInteger resume = _break.index + 1;
        endLine(LineEnd::Wrap, _break.width, resume);
        return resume;
    }

    void emitFragment(NSUInteger start, NSUInteger end)
    {
        if (end == start)
            return;
        if (!_haveLine || end < start || end > _text.length())
            raiseInvalidFragment();
        TextLine& line = currentLine();
        line.frags.push_back({start, end - start, _x});
        if (!_underlined)
            return;
        float runBottom = _underlinePosition - _underlineThickness / 2;
        float lineBottom = line.underlinePosition - line.underlineThickness / 2;
        if (runBottom < lineBottom)
            line.underlinePosition = _underlinePosition;
        line.underlineThickness = std::max(line.underlineThickness, _underlineThickness);
    }

    // Finishes the open line; a line that does not fit below the ones before is removed and the
    // layout stops (NO).
    bool endLine(LineEnd end, float width, NSUInteger resume)
    {
        TextLine& line = currentLine();
        _haveLine = false;
        float lowest = lineLowest();
        float height = lineExtent();
        if (_y + height > _frameHeight) {
            _layout._allLines.pop_back();
            _stopped = true;
            return false;
        }
        line.y = _y + height + lowest;
        line.width = width;
        float shift = alignmentShift(width);
        for (Frag& frag : line.frags)
            frag.x += shift;
        _resumeIndex = resume;
        _y += height;
        if (end != LineEnd::TextEnd)
            _y += _style->lineSpacing();
        if (end == LineEnd::Paragraph) {
            _left = _firstLineLeft;
            _y += _style->paragraphSpacing();
        } else {
            _left = _style->headIndent();
        }
        setRightEdge();
        _tabCursor = 0;
        _x = 0;
        _pending = 0;
        _lowest = _fontLowest;
        _highest = std::max(0.0f, _fontHighest);
        _break.valid = false;
        _previousByte = -1;
        return true;
    }

    float lineLowest() const { return ::lineLowest(_lowest, _highest); }
    float lineExtent() const { return ::lineExtent(_lowest, _highest, _style->minimumLineHeight()); }
    float alignmentShift(float width) const { return ::alignmentShift(_style->alignment(), _left, _right, width); }

    QLTextLayout& _layout;
    QLAttributedData& _text;
    float _frameWidth;
    float _frameHeight;

    float _y = 0;
    bool _haveLine = false;
    bool _lineHasContent = false;
    bool _stopped = false;
    float _x = 0;
    float _pending = 0;
    NSUInteger _fragStart = 0;
    float _lowest = kInfinity;
    float _highest = 0;
    BreakPoint _break;
    NSUInteger _resumeIndex = 0;

    Ref<QLParagraphStyle> _style;
    float _left = 0;
    float _right = 0;
    float _usable = 0;
    float _firstLineLeft = 0;
    std::span<const float> _tabs;
    std::size_t _tabCursor = 0;

    Ref<QLFont> _font;
    const std::array<float, 256>* _widths = nullptr;
    bool _ligatures = false;
    bool _underlined = false;
    float _underlinePosition = 0;
    float _underlineThickness = 0;
    float _fontLowest = 0;
    float _fontHighest = 0;
    const QLAFM* _afm = nullptr;
    float _conversionFactor = 0;
    int _previousByte = -1;
};

QLTextLayout::QLTextLayout() : _maxSize(NSMakeSize(kInfinity, kInfinity))
{
}

QLTextLayout::~QLTextLayout() = default;

void QLTextLayout::setAttributedString(const Ref<NSAttributedString>& string)
{
    // Most strings differ from the one before in length, which rules them out at once.
    if (string && _oldtext && string->length() == _oldtext->length() && string->isEqual(_oldtext.get()))
        return;
    if (!string) {
        _oldtext = nullptr;
        setText(nullptr);
        return;
    }
    // The converted text first: a string that cannot be converted leaves the layout as it was.
    Ref<QLAttributedData> text = convertedText(*string);
    // An immutable string is its own copy: held as it is, without the copy's cast.
    _oldtext = string->classObject() == NSAttributedString::staticClass() ? string : copyObject(string);
    setText(std::move(text));
}

void QLTextLayout::Lines::grow()
{
    _storage.emplace_back();
}

Ref<QLAttributedData> QLTextLayout::convertedText(const NSAttributedString& string)
{
    if (!_spareText)
        return make<QLAttributedData>(string);
    Ref<QLAttributedData> text = _spareText;
    text->setAttributedString(string);
    _spareText = nullptr;
    return text;
}

void QLTextLayout::setText(Ref<QLAttributedData> text)
{
    // Nothing outside the layout holds its text: the old one takes the next string.
    if (_thetext)
        _spareText = std::move(_thetext);
    _thetext = std::move(text);
    _textLength = _thetext ? _thetext->length() : 0;
    _ligaturePositions.clear();
    clearLines();
    _startingLayoutIndex = 0;
    _dirty = true;
}

void QLTextLayout::noteLigatureAt(NSUInteger index)
{
    auto later = std::upper_bound(_ligaturePositions.begin(), _ligaturePositions.end(), index);
    for (auto position = later; position != _ligaturePositions.end(); ++position)
        --*position;
    _ligaturePositions.insert(later, index);
}

NSUInteger QLTextLayout::indexBeforeLigatures(NSUInteger index) const
{
    auto before = std::lower_bound(_ligaturePositions.begin(), _ligaturePositions.end(), index);
    return index + static_cast<NSUInteger>(before - _ligaturePositions.begin());
}

unsigned long long QLTextLayout::layoutPasses()
{
    return layoutState().layoutPassCount;
}

void QLTextLayout::calcLines()
{
    TextLayoutState& state = layoutState();
    ++state.layoutPassCount;
    clearLines();
    _dirty = false;
    // Ligatures of an earlier pass would shift the indexes this pass starts from.
    if (!_ligaturePositions.empty()) {
        _thetext = make<QLAttributedData>(*_oldtext);
        _ligaturePositions.clear();
    }
    if (_growsHorizontally)
        _frame.size.width = _maxSize.width;
    if (_growsVertically)
        _frame.size.height = _maxSize.height;
    float savedHeight = _frame.size.height;
    if (_verticalAlign != 0)
        _frame.size.height = kInfinity;

    float textHeight = 0;
    _endingLayoutIndex = NSNotFound;
    if (_thetext && !(state.singleLineLayout && layOutSingleLine(textHeight))) {
        LineBreaker breaker(*this);
        NSUInteger end = breaker.run(std::min(_startingLayoutIndex, _thetext->length()));
        textHeight = breaker.textHeight();
        if (end != NSNotFound && end < _thetext->length())
            _endingLayoutIndex = indexBeforeLigatures(end);
    }

    if (_growsVertically)
        _frame.size.height = std::max(textHeight, _minSize.height);
    _verticalOffset = 0;
    if (_verticalAlign != 0) {
        if (std::isinf(_frame.size.height))
            _frame.size.height = savedHeight;
        float room = _frame.size.height - textHeight;
        _verticalOffset = _verticalAlign == 2 ? room : room / 2;
    }
    if (_growsHorizontally) {
        float width = _minSize.width;
        for (const TextLine& line : _allLines) {
            if (!line.frags.empty())
                width = std::max(width, std::ceil(line.frags.front().x + line.width));
        }
        _frame.size.width = width;
    }
}

bool QLTextLayout::setUsesSingleLineLayout(bool flag)
{
    return std::exchange(layoutState().singleLineLayout, flag);
}

QLTextLayout::SingleLineLayoutSetting::SingleLineLayoutSetting(bool flag)
    : _previous(setUsesSingleLineLayout(flag))
{
}

QLTextLayout::SingleLineLayoutSetting::~SingleLineLayoutSetting()
{
    setUsesSingleLineLayout(_previous);
}

bool QLTextLayout::isSingleLineText(const QLAttributedData::RunStyle& style) const
{
    NSUInteger length = _thetext->length();
    // A leading space only moves the line's start.
    return length != 0 && _startingLayoutIndex == 0 && style.underlineStyle == 0 && _thetext->encodedBytes()[0] != kSpace;
}

bool QLTextLayout::layOutSingleLine(float& textHeight)
{
    if (_thetext->numAttributes() != 1)
        return false;
    const QLAttributedData::RunStyle& style = _thetext->styleAtAttributeIndex(0);
    if (!isSingleLineText(style))
        return false;
    Ref<QLParagraphStyle> paragraph = style.paragraphStyle ? style.paragraphStyle : QLParagraphStyle::defaultParagraphStyle();
    float left = paragraph->alignment() == 0 ? paragraph->firstLineHeadIndent() : paragraph->headIndent();
    float right = rightEdge(paragraph->tailIndent(), _frame.size.width);
    float usable = right - left;
    const QLFont& font = *style.font;
    if (style.font != _metricsFont) {
        style.font->getMinYMaxY(&_metricsLowest, &_metricsHighest);
        _metricsFont = style.font;
    }
    float fontLowest = _metricsLowest;
    float fontHighest = _metricsHighest;
    float lowest = std::min(kInfinity, fontLowest);
    float highest = std::max(0.0f, fontHighest);
    float height = lineExtent(lowest, highest, paragraph->minimumLineHeight());
    // As the breaker's loop: no line starts below the frame, none ends below it.
    if (!(0 <= _frame.size.height) || 0 + height > _frame.size.height)
        return false;

    // The breaker's arithmetic, step by step, so that positions agree to the last bit: the fit
    // is tested before the pair's kern moves the fragment.
    const std::array<float, 256>& widths = font.widths();
    const QLAFM& afm = *font.AFMFile();
    float conversionFactor = font.afmConversionFactor();
    bool ligatures = font.hasLigatures();
    const unsigned char* bytes = _thetext->encodedBytes();
    NSUInteger length = _thetext->length();
    addLine();
    TextLine& line = _allLines.back();
    float x = 0;
    float pending = 0;
    NSUInteger fragStart = 0;
    for (NSUInteger index = 0; index < length; ++index) {
        unsigned char character = bytes[index];
        float width = widths[character];
        // Tabs, newlines and ligatures need the breaker, which joins "fi" and "fl" unless the
        // pair ends the run.
        bool breakerCharacter = character == kTab || character == kNewline
            || (character == 'f' && ligatures && index + 2 < length && (bytes[index + 1] == 'i' || bytes[index + 1] == 'l'));
        if (breakerCharacter || !(x + pending + width <= usable)) {
            clearLines();
            return false;
        }
        int kern = index > 0 ? afm.kernPair(bytes[index - 1], character) : 0;
        if (kern != 0) {
            line.frags.push_back({fragStart, index - fragStart, x});
            x = x + pending + static_cast<float>(kern) * conversionFactor;
            pending = 0;
            fragStart = index;
        }
        pending += width;
    }
    line.frags.push_back({fragStart, length - fragStart, x});
    x += pending;
    float lineWidth = x + 0.0f;
    line.y = 0 + height + lineLowest(lowest, highest);
    line.width = lineWidth;
    float shift = alignmentShift(paragraph->alignment(), left, right, lineWidth);
    for (Frag& frag : line.frags)
        frag.x += shift;
    textHeight = 0 + height;
    return true;
}

void QLTextLayout::startLayout()
{
    if (_dirty)
        calcLines();
    _fragEnumeration = 0;
    _lineEnumeration = 0;
    if (_verticalAlign == 0)
        return;
    // Lines that would reach above the frame's top are skipped; a line's top is taken as the
    // previous line's baseline.
    float previousBaseline = 0;
    for (; _lineEnumeration < _allLines.size(); ++_lineEnumeration) {
        const TextLine& line = _allLines[_lineEnumeration];
        if (line.frags.empty())
            continue;
        if (previousBaseline >= -_verticalOffset)
            return;
        previousBaseline = line.y;
    }
}

void QLTextLayout::startLayoutInRect(NSRect rect)
{
    if (_dirty)
        calcLines();
    _fragEnumeration = 0;
    float top = NSMaxY(rect);
    for (_lineEnumeration = 0; _lineEnumeration < _allLines.size(); ++_lineEnumeration) {
        const TextLine& line = _allLines[_lineEnumeration];
        if (!line.frags.empty() && NSMaxY(_frame) - line.y < top)
            return;
    }
}

namespace {

const Ref<QLColor>& blackColor()
{
    static const Ref<QLColor> black = QLColor::blackColor();
    return black;
}

} // namespace

bool QLTextLayout::singleLine(SingleLine& line) const
{
    if (_dirty || !_thetext || _allLines.size() != 1 || _lineEnumeration != 0 || _fragEnumeration != 0
        || _thetext->numAttributes() != 1)
        return false;
    const TextLine& only = _allLines.front();
    const QLAttributedData::RunStyle& style = _thetext->styleAtAttributeIndex(0);
    if (only.frags.empty() || only.y + _verticalOffset > _frame.size.height
        || (only.underlineThickness >= 0 && style.underlineStyle != 0))
        return false;
    line.font = style.font.get();
    line.color = style.color ? style.color.get() : blackColor().get();
    line.left = _frame.origin.x;
    line.belowTop = only.y + _verticalOffset;
    line.baseline = NSMaxY(_frame) - line.belowTop;
    line.frags = only.frags;
    line.bytes = _thetext->encodedBytes();
    return true;
}

bool QLTextLayout::nextFragment(Fragment& fragment)
{
    if (_dirty || !_thetext)
        return false;
    while (_lineEnumeration < _allLines.size() && _fragEnumeration >= _allLines[_lineEnumeration].frags.size()) {
        ++_lineEnumeration;
        _fragEnumeration = 0;
    }
    if (_lineEnumeration >= _allLines.size())
        return false;
    const TextLine& line = _allLines[_lineEnumeration];
    if (line.y + _verticalOffset > _frame.size.height)
        return false;
    std::size_t fragIndex = _fragEnumeration++;
    const Frag& frag = line.frags[fragIndex];
    fragment.origin = NSMakePoint(_frame.origin.x + frag.x, NSMaxY(_frame) - (line.y + _verticalOffset));
    fragment.chars = std::string_view(reinterpret_cast<const char*>(_thetext->encodedBytes()) + frag.start, frag.length);
    fragment.characterIndex = indexBeforeLigatures(frag.start);
    // Most texts have one run; the fragment keeps the font and colour of the one before when
    // they are the same objects.
    NSUInteger run = _thetext->numAttributes() == 1 ? 0 : _thetext->attributeIndexForCharacterIndexRange(frag.start, nullptr);
    const QLAttributedData::RunStyle& style = _thetext->styleAtAttributeIndex(run);
    const Ref<QLColor>& color = style.color ? style.color : blackColor();
    if (fragment.font != style.font)
        fragment.font = style.font;
    if (fragment.color != color)
        fragment.color = color;
    fragment.underlined = line.underlineThickness >= 0 && style.underlineStyle != 0;
    fragment.underlinePosition = 0;
    fragment.underlineThickness = 0;
    fragment.underlineWidth = 0;
    if (!fragment.underlined)
        return true;
    fragment.underlinePosition = line.underlinePosition;
    fragment.underlineThickness = line.underlineThickness;
    float end = fragIndex + 1 < line.frags.size() ? line.frags[fragIndex + 1].x : line.frags.front().x + line.width;
    fragment.underlineWidth = end - frag.x;
    return true;
}
