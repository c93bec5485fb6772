// QLTextLayout: the engine's line breaker. It converts an attributed string to single-byte text
// (QLAttributedData), breaks it into lines that fit a frame by the fonts' metrics, applies tabs,
// "fi"/"fl" ligatures, pair kerning, spacing, horizontal and vertical alignment and underlining,
// and can grow the frame to fit. Text shapes share one instance (sharedInstance); overflow texts
// continue a text where the previous piece stopped (endingLayoutIndex, setStartingLayoutIndex).
//
// Renderers (PDF writer, designer, PostScript bundle) walk the result one fragment at a time:
//
//   layout.startLayout();
//   QLTextLayout::Fragment fragment;
//   while (layout.nextFragment(fragment))
//       show(fragment.origin, fragment.chars, *fragment.font, *fragment.color);
#pragma once

#include "engine/text/QLAttributedData.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"

#include <span>
#include <string_view>
#include <vector>

class QLColor;
class QLFont;

class QL_EXPORT QLTextLayout : public NSObject {
    QL_OBJECT(QLTextLayout, NSObject)
protected:
    QLTextLayout();
    // Not copied: a layout converts each string into the storage of the text before.
    QLTextLayout(const QLTextLayout&) = delete;

public:
    // One fragment of laid-out text: bytes of one attribute run on one line.
    struct Fragment {
        // The start of the baseline, in the frame's coordinates (y grows upward).
        NSPoint origin;
        // The bytes to show, in the font's encoding; valid until the layout is changed.
        std::string_view chars;
        // Where chars starts in the string laid out (a ligature byte stands for two characters).
        NSUInteger characterIndex = 0;
        Ref<QLFont> font;
        // The run's colour, black when it has none.
        Ref<QLColor> color;
        bool underlined = false;
        // Only for an underlined fragment: the line's underline position (relative to the
        // baseline, negative below), its thickness, and the width from origin.x that the
        // underline covers (up to the next fragment, or the end of the line's content).
        float underlinePosition = 0;
        float underlineThickness = 0;
        float underlineWidth = 0;
    };

    // A fragment of a line: bytes [start, start + length) of the converted text.
    struct Frag {
        NSUInteger start = 0;
        NSUInteger length = 0;
        // From the frame's left edge once the line is finished.
        float x = 0;
    };

    // The whole walk at once when it is fragments of one run on one line without underline, as
    // nearly every text of a report is: nextFragment would give the same fragments, each with
    // this font and colour, at (left + frag.x, baseline).
    struct SingleLine {
        QLFont* font = nullptr;
        QLColor* color = nullptr;
        float left = 0;
        float baseline = 0;
        // How far the baseline lies below the frame's top edge: baseline is that edge less this.
        float belowTop = 0;
        std::span<const Frag> frags;
        const unsigned char* bytes = nullptr;
    };

    ~QLTextLayout() override;

    // Converts the string for layout when it differs from the current one and starts again at
    // byte 0. Raises as QLAttributedData does for a run without a font or with characters its
    // font cannot encode.
    void setAttributedString(const Ref<NSAttributedString>& string);
    // Each setter marks the layout for recomputation only when the value changes.
    void setTextFrame(NSRect frame) { changeSetting(_frame, frame); }
    NSRect textFrame() const { return _frame; }
    void setMaxSize(NSSize size) { changeSetting(_maxSize, size); }
    NSSize maxSize() const { return _maxSize; }
    void setMinSize(NSSize size) { changeSetting(_minSize, size); }
    NSSize minSize() const { return _minSize; }
    void setHorizontallyResizable(bool flag) { changeSetting(_growsHorizontally, flag); }
    void setVerticallyResizable(bool flag) { changeSetting(_growsVertically, flag); }
    // 0 top, 1 middle, 2 bottom; other values act as middle.
    void setVerticalAlignment(int alignment) { changeSetting(_verticalAlign, alignment); }
    // The first byte to lay out, as endingLayoutIndex of the previous piece gave it.
    void setStartingLayoutIndex(NSUInteger index) { changeSetting(_startingLayoutIndex, index); }
    void invalidateLayout() { _dirty = true; }

    // The number of bytes of the converted text, counting each ligature as its two letters.
    NSUInteger textLength() const { return _textLength; }
    // How far the text block is moved down inside the frame; negative when the text is taller.
    float verticalOffset() const { return _verticalOffset; }

    // Lays out when needed and starts the walk at the first line shown in the frame.
    void startLayout();
    // Lays out when needed and starts the walk at the first line whose baseline lies below the
    // rectangle's top edge.
    void startLayoutInRect(NSRect rect);
    // The next fragment of the walk; NO when there is none (or the layout changed since the start).
    bool nextFragment(Fragment& fragment);
    // The walk just started, when it is one line as SingleLine describes; NO for any other, which
    // nextFragment walks.
    bool singleLine(SingleLine& line) const;
    // Where the next piece of the text starts: the first byte after the last line laid out
    // (passing over the space, tab or newline that ended it), or NSNotFound (0x7fffffff) when
    // the whole text was laid out. When not even one line fits, the starting index itself. A
    // character that fits no line of the frame stops the layout before it.
    NSUInteger endingLayoutIndex() const { return _endingLayoutIndex; }
    // The line breaker, normally reached through startLayout.
    void calcLines();
    // How many times any layout of the process broke its text into lines: a measure of work.
    static unsigned long long layoutPasses();
    // Whether a text of one run that fits one line of its frame (no tab, newline, ligature,
    // underline or leading space) is laid out without the general line breaker, to the same
    // result. On by default; off to compare the two. Answers the previous setting.
    static bool setUsesSingleLineLayout(bool flag);
    // Sets the switch for its lifetime and then restores the previous setting.
    class SingleLineLayoutSetting {
    public:
        explicit SingleLineLayoutSetting(bool flag);
        ~SingleLineLayoutSetting();
        SingleLineLayoutSetting(const SingleLineLayoutSetting&) = delete;
        SingleLineLayoutSetting& operator=(const SingleLineLayoutSetting&) = delete;

    private:
        bool _previous;
    };

private:
    template <class T>
    void changeSetting(T& setting, T value)
    {
        if (value == setting)
            return;
        setting = value;
        _dirty = true;
    }
    struct TextLine {
        // From the frame's top edge down to the baseline.
        float y = 0;
        std::vector<Frag> frags;
        // Width of the content, for alignment and underlining.
        float width = 0;
        // -1 when no underlined run is on the line.
        float underlineThickness = -1;
        float underlinePosition = 0;

        // A new line's values, keeping the fragments' storage.
        void reset()
        {
            y = 0;
            frags.clear();
            width = 0;
            underlineThickness = -1;
            underlinePosition = 0;
        }
    };
    // The lines of the last layout, used as a vector of them. Lines taken off keep their storage,
    // fragments included, for the next layout: the shared layout lays out one text after another.
    class Lines {
    public:
        std::size_t size() const { return _count; }
        bool empty() const { return _count == 0; }
        TextLine& operator[](std::size_t index) { return _storage[index]; }
        const TextLine& operator[](std::size_t index) const { return _storage[index]; }
        TextLine& front() { return _storage.front(); }
        const TextLine& front() const { return _storage.front(); }
        TextLine& back() { return _storage[_count - 1]; }
        TextLine* begin() { return _storage.data(); }
        TextLine* end() { return _storage.data() + _count; }
        const TextLine* begin() const { return _storage.data(); }
        const TextLine* end() const { return _storage.data() + _count; }
        // A line with no fragments.
        void emplace_back()
        {
            if (_count == _storage.size())
                grow();
            _storage[_count++].reset();
        }
        void pop_back() { --_count; }
        void clear() { _count = 0; }

    private:
        // One more line of storage, out of line: layouts seldom need it.
        void grow();

        std::vector<TextLine> _storage;
        std::size_t _count = 0;
    };
    class LineBreaker;
    friend class LineBreaker;

    void setText(Ref<QLAttributedData> text);
    // The string converted, into the storage of the text replaced last when there is one: the
    // shared layout converts one text per table cell.
    Ref<QLAttributedData> convertedText(const NSAttributedString& string);
    void clearLines() { _allLines.clear(); }
    void addLine() { _allLines.emplace_back(); }
    // The one-line layout of a simple text; NO, with no line made, for any other text.
    // isSingleLineText rules out what can be seen before laying the line out.
    bool isSingleLineText(const QLAttributedData::RunStyle& style) const;
    bool layOutSingleLine(float& textHeight);
    // Notes that the two bytes at the index became one ligature byte.
    void noteLigatureAt(NSUInteger index);
    // The byte index in the text as converted, before any ligature replaced two letters.
    NSUInteger indexBeforeLigatures(NSUInteger index) const;

    NSRect _frame;
    Ref<QLAttributedData> _thetext;
    NSUInteger _lineEnumeration = 0;
    NSUInteger _fragEnumeration = 0;
    NSUInteger _startingLayoutIndex = 0;
    Lines _allLines;
    // The vertical extent of the font laid out last, in whole points.
    Ref<QLFont> _metricsFont;
    float _metricsLowest = 0;
    float _metricsHighest = 0;
    Ref<QLAttributedData> _spareText;
    bool _dirty = true;
    bool _growsHorizontally = false;
    bool _growsVertically = false;
    NSSize _maxSize;
    NSSize _minSize;
    int _verticalAlign = 0;
    float _verticalOffset = 0;
    // A copy of the string the text was built from, to notice an unchanged string.
    Ref<NSAttributedString> _oldtext;
    NSUInteger _textLength = 0;
    // Where this pass replaced letter pairs by ligatures, ascending; indexes are kept in the
    // text as converted so that pieces of one text agree whoever laid them out.
    std::vector<NSUInteger> _ligaturePositions;
    NSUInteger _endingLayoutIndex = NSNotFound;
};
