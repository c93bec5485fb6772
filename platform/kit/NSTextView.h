// NSTextView: a view of editable text in one font, a line per paragraph, with a selected range.
// Changes made on the user's behalf (replacing found text) first ask shouldChangeTextInRange,
// which asks the delegate (not retained) "textView:shouldChangeTextInRange:replacementString:",
// and end with didChangeText, which posts NSTextDidChangeNotification.
#pragma once

#include "platform/foundation/NSAttributedString.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSView.h"

extern const char* const NSTextDidChangeNotification;

class NSTextView : public NSView {
    QL_OBJECT(NSTextView, NSView)
public:
    ~NSTextView() override;

    NSMutableAttributedString& textStorage() const { return *_textStorage; }
    Ref<NSString> string() const { return _textStorage->string(); }
    // Replaces the whole text; the selection goes to its end.
    void setString(const NSString& string);
    void replaceCharactersInRange(NSRange range, const NSString& string);

    NSRange selectedRange() const { return _selectedRange; }
    // The range is kept inside the text.
    void setSelectedRange(NSRange range);
    bool isEditable() const { return _editable; }
    void setEditable(bool editable) { _editable = editable; }
    const Ref<NSFont>& font() const { return _font; }
    void setFont(Ref<NSFont> font);
    NSObject* delegate() const { return _delegate; }
    void setDelegate(NSObject* delegate) { _delegate = delegate; }

    // NO when the view is not editable or the delegate refuses.
    bool shouldChangeTextInRange(NSRange range, const NSString* replacement);
    void didChangeText();
    void scrollRangeToVisible(NSRange range);
    // The rectangle of the line holding the character (the end of the text for its length).
    NSRect lineRectForCharacterIndex(NSUInteger index) const;

    bool acceptsFirstResponder() const override { return true; }
    bool isFlipped() const override { return true; }
    void drawRect(NSRect rect) override;

protected:
    explicit NSTextView(NSRect frame);
    NSTextView(const NSTextView&) = delete;

private:
    float lineHeight() const;

    Ref<NSMutableAttributedString> _textStorage;
    NSRange _selectedRange {0, 0};
    bool _editable = true;
    Ref<NSFont> _font;
    NSObject* _delegate = nullptr; // not retained, as delegates are
};
