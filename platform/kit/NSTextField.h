// NSTextField: a control showing one line of text: a label (not editable, no bezel) or a field
// the user types into. Typing happens in the window server's field editor; when editing ends
// the delegate is asked "control:textShouldEndEditing:" and, unless it refuses, the action is
// sent.
#pragma once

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
    void selectText(NSObject* sender = nullptr);
    bool isEditing() const { return _editing; }

    // The user finished typing the text (the field editor calls it): the delegate may refuse
    // (the text stays in the editor); otherwise the value is set and the action sent.
    bool textDidEndEditing(const NSString& text);

    bool acceptsFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void mouseDown(NSEvent& event) override;

protected:
    explicit NSTextField(NSRect frame);
    NSTextField(const NSTextField&) = default;

private:
    bool _editing = false;
};
