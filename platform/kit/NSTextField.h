// NSTextField: a control showing one line of text: a label (not editable, no bezel) or a field
// the user types into. The field is its own field editor: a click selects the whole text, typing
// replaces the selection or adds to the end, Delete takes back the last character. Return or Tab
// (to the next field of the window) ends editing: the delegate is asked
// "control:textShouldEndEditing:" and, unless it refuses, the action is sent. The first change
// of an editing session asks the delegate "control:textShouldBeginEditing:" (NO keeps the text);
// each change tells it "controlTextDidChange:" (a notification whose object is the field).
#pragma once

#include "platform/kit/NSColor.h"
#include "platform/kit/NSControl.h"

class NSTextField : public NSControl {
    QL_OBJECT(NSTextField, NSControl)
public:
    ~NSTextField() override;
    static void setUpClass(Class& record);

    static Ref<NSTextField> labelWithString(NSRect frame, const NSString& text);
    static Ref<NSTextField> fieldWithString(NSRect frame, const NSString& text);

    bool isEditable() const { return cell()->isEditable(); }
    void setEditable(bool editable);
    void setBezeled(bool bezeled);
    // The colour of a bezeled field's face; nil for white.
    const Ref<NSColor>& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(Ref<NSColor> color);
    void selectText(NSObject* sender = nullptr);
    bool isEditing() const { return _editing; }

    // The user finished typing the text (the field editor calls it): the delegate may refuse
    // (the text stays in the editor); otherwise the value is set and the action sent.
    bool textDidEndEditing(const NSString& text);

    bool acceptsFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void mouseDown(NSEvent& event) override;
    void keyDown(NSEvent& event) override;
    void drawRect(NSRect rect) override;

protected:
    explicit NSTextField(NSRect frame);
    NSTextField(const NSTextField&) = delete;

private:
    void typeCharacter(char16_t character);

    bool _editing = false;
    // The delegate allowed changes in this editing session.
    bool _beganEditing = false;
    // The whole text is selected: the next character replaces it.
    bool _selectedAll = false;
    Ref<NSColor> _backgroundColor;
};
