// NSTextView: a view that shows and edits a text storage: typing replaces the selection with
// characters of the typing font, Delete takes back the selection or the character before the
// caret, the arrows move the caret, a click places it and a drag selects. Lines are broken by
// the layout manager's typesetter in the view's width less the text container inset (which may
// be negative: the text then reaches beyond the view's edges) and the line fragment padding.
// The delegate hears "textDidChange:" (a notification) after each edit and is asked
// "textShouldEndEditing:" (the view) before the view gives up the keyboard. Changes made on the
// user's behalf (replacing found text) first ask shouldChangeTextInRange, which asks the delegate
// "textView:shouldChangeTextInRange:replacementString:", and end with didChangeText.
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSLayoutManager.h"
#include "platform/kit/NSView.h"

class NSColor;
class NSFont;

// Posted with the text view as object after each edit.
extern const char* const NSTextDidChangeNotification;

class NSTextView : public NSView {
    QL_OBJECT(NSTextView, NSView)
public:
    ~NSTextView() override;
    static void setUpClass(Class& record);

    // Space between a line's edge and the container's edge on either side.
    static constexpr float lineFragmentPadding = 5;

    const Ref<NSLayoutManager>& layoutManager() const { return _layoutManager; }
    NSTextStorage& textStorage() const { return *_layoutManager->textStorage(); }
    Ref<NSString> string() const { return textStorage().string(); }
    // Replaces the whole text with characters of the typing font.
    void setString(const NSString& string);

    bool isEditable() const { return _editable; }
    void setEditable(bool editable) { _editable = editable; }
    // The font of typed characters, and of the whole text when set.
    const Ref<NSFont>& font() const { return _font; }
    void setFont(Ref<NSFont> font);
    // 0 left, 1 right, 2 centre: the paragraph alignment set on the whole text.
    void setAlignment(int alignment);
    NSSize textContainerInset() const { return _textContainerInset; }
    void setTextContainerInset(NSSize inset);
    bool drawsBackground() const { return _drawsBackground; }
    void setDrawsBackground(bool draws) { _drawsBackground = draws; }

    NSObject* delegate() const { return _delegate; }
    // Not retained: the delegate outlives the view or clears itself.
    void setDelegate(NSObject* delegate) { _delegate = delegate; }

    NSRange selectedRange() const { return _selectedRange; }
    // Clamped to the text.
    void setSelectedRange(NSRange range);
    // Replaces the characters with the string in the typing attributes (the attributes of the
    // character before the range, or the typing font) and puts the caret after it. The delegate
    // hears of the change.
    void replaceCharactersInRange(NSRange range, const NSString& string);
    void insertText(const NSString& string);
    void deleteBackward();
    void selectAll(NSObject* sender);
    // NO when the view is not editable or the delegate refuses.
    bool shouldChangeTextInRange(NSRange range, const NSString* replacement);
    void scrollRangeToVisible(NSRange range);
    // The rectangle of the line holding the character (the end of the text for its length), in
    // the view's coordinates.
    NSRect lineRectForCharacterIndex(NSUInteger index);
    // Lays the text out again and tells the delegate and the notification center that it
    // changed; editing methods call it, and so does a caller that changed the storage itself.
    void didChangeText();

    // From the view's coordinates into the text container's (see NSLayoutManager) and back.
    NSPoint textContainerOrigin() const;
    NSPoint convertPointToContainer(NSPoint point) const;
    // The character nearest to a point of the view's coordinates.
    NSUInteger characterIndexForPoint(NSPoint point);

    // The pasteboard types dropped text is taken from.
    virtual Ref<NSArray> acceptableDragTypes() const;

    bool isFlipped() const override { return false; }
    bool acceptsFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool acceptsFirstMouse(NSEvent* event) const override;
    void mouseDown(NSEvent& event) override;
    void mouseDragged(NSEvent& event) override;
    // Typing hides the pointer until the mouse moves.
    void keyDown(NSEvent& event) override;
    // The I-beam over the whole view.
    void resetCursorRects() override;
    void drawRect(NSRect rect) override;
    void setFrameSize(NSSize size) override;

protected:
    explicit NSTextView(NSRect frame);
    NSTextView(const NSTextView&) = delete;

private:
    Ref<NSDictionary> typingAttributes() const;
    void moveCaret(char16_t key, bool extend);
    void updateLineWidth();
    bool isShowingCaret() const;
    void drawSelection(const std::vector<NSLineFragment>& lines, NSPoint origin);

    Ref<NSLayoutManager> _layoutManager;
    Ref<NSFont> _font;
    NSObject* _delegate = nullptr;
    NSRange _selectedRange{0, 0};
    // Where a drag began selecting.
    NSUInteger _anchor = 0;
    NSSize _textContainerInset{0, 0};
    bool _editable = true;
    bool _drawsBackground = true;
};
