// QLInputPanel: a modal panel that asks for one line of text under a title and a message. The
// first button (also Return) answers the typed text; the second (also Escape) answers nil.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSTextField.h"

class QLInputPanel : public NSObject {
    QL_OBJECT(QLInputPanel, NSObject)
public:
    ~QLInputPanel() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    // Asks in a new panel; the typed string, or nil when the user cancelled.
    static Ref<NSString> runInputPanelWithTitleMessageFirstButtonTitleSecondButtonTitle(const NSString& title,
                                                                                        const NSString& message,
                                                                                        const NSString& firstButtonTitle,
                                                                                        const NSString& secondButtonTitle);
    // The same question in this panel: runs it modally and closes it. An empty second title
    // leaves only the first button.
    Ref<NSString> runInputPanel(const NSString& title, const NSString& message, const NSString& firstButtonTitle,
                                const NSString& secondButtonTitle);
    // Button actions: end the modal loop answering the text, or nil.
    void stopModal(NSObject* sender);
    void abortModal(NSObject* sender);

    // The panel, loaded from its interface file on first use.
    NSPanel& inputPanel();

protected:
    QLInputPanel();
    QLInputPanel(const QLInputPanel&) = delete;

private:
    Ref<NSTextField> _titleTextField;
    Ref<NSTextField> _messageTextField;
    Ref<NSTextField> _inputTextField;
    Ref<NSButton> _firstButton;
    Ref<NSButton> _secondButton;
    Ref<NSPanel> _inputPanel;
};
