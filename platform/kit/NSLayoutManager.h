// NSLayoutManager: lays out a text storage for one text view through a typesetter and answers
// where characters are: the glyph under a point and the caret of a character. The storage may be
// shared with other layout managers; replaceTextStorage moves this one onto another storage.
// Points are in the text container's coordinates: x from the left edge of the lines, y downwards
// from the container's top.
#pragma once

#include "platform/kit/NSTextStorage.h"
#include "platform/kit/NSTypesetter.h"

#include <vector>

class NSView;

class NSLayoutManager : public NSObject {
    QL_OBJECT(NSLayoutManager, NSObject)
public:
    ~NSLayoutManager() override;

    const Ref<NSTextStorage>& textStorage() const { return _textStorage; }
    void replaceTextStorage(Ref<NSTextStorage> storage);
    const Ref<NSTypesetter>& typesetter() const { return _typesetter; }
    void setTypesetter(Ref<NSTypesetter> typesetter);
    // The view redrawn when the text changes; not retained: the view owns this manager.
    void setTextView(NSView* view) { _textView = view; }
    // The width lines are broken in.
    void setLineWidth(float width);
    float lineWidth() const { return _lineWidth; }
    // Whether text is drawn with the screen's bitmap fonts instead of the printer's outlines;
    // the kit draws outlines always and keeps the setting for callers.
    bool usesScreenFonts() const { return _usesScreenFonts; }
    void setUsesScreenFonts(bool flag) { _usesScreenFonts = flag; }

    const std::vector<NSLineFragment>& lines();
    // The character nearest the point; fraction is how far the point lies through it (0 to 1).
    // The text's length for a point below the last line or after the end of an empty text.
    NSUInteger glyphIndexForPoint(NSPoint point, float* fraction = nullptr);
    // Where the caret stands before the character (after the last one for the text's length).
    struct Caret {
        float x = 0;
        float baseline = 0;
        float ascender = 0;
        float descender = 0;
    };
    // Without lines the caret of an empty text in the font, where its first character would stand.
    Caret caretForCharacterIndex(NSUInteger index, NSFont* emptyFont);
    // The height of the lines laid out.
    float usedHeight();

    // From the storage.
    void textStorageEdited(NSTextStorage& storage);

protected:
    NSLayoutManager();
    NSLayoutManager(const NSLayoutManager&) = delete;

private:
    void invalidate();
    Caret caretOfEmptyText(NSFont* font);

    Ref<NSTextStorage> _textStorage;
    Ref<NSTypesetter> _typesetter;
    NSView* _textView = nullptr;
    float _lineWidth = 0;
    bool _usesScreenFonts = true;
    bool _valid = false;
    std::vector<NSLineFragment> _lines;
};
