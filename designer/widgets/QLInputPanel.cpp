/*
 * Asks a question in a modal panel and turns the way it ended into a string or nil. The panel and
 * its controls are made on first use, then filled with the caller's texts for each run. The
 * buttons target this object, and their actions end the modal loop in which runInputPanel is
 * waiting. The static method uses a new object for each question, while the instance method can
 * reuse its panel.
 */
#include "designer/widgets/QLInputPanel.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSInterfaceFile.h"

namespace {

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

} // namespace

QLInputPanel::QLInputPanel() = default;

QLInputPanel::~QLInputPanel() = default;

void QLInputPanel::setUpClass(Class& record)
{
    // These names must match the selectors that buildInterface gives the buttons.
    record.addMethod("stopModal:", &QLInputPanel::stopModal);
    record.addMethod("abortModal:", &QLInputPanel::abortModal);
}

// Title and message above the field; the first button at the bottom right, the second left of it.
void QLInputPanel::buildInterface(NSObject& owner)
{
    // The owner must be a QLInputPanel; the reference cast throws std::bad_cast for any other
    // object.
    auto& panel = dynamic_cast<QLInputPanel&>(owner);
    panel._inputPanel = make<NSPanel>(NSMakeRect(300, 400, 360, 136), NSTitledWindowMask, NSBackingStoreBuffered, true);
    // The panel is closed after each question but still held here, so closing must not release it.
    panel._inputPanel->setReleasedWhenClosed(false);
    NSView& view = *panel._inputPanel->contentView();
    panel._titleTextField = NSTextField::labelWithString(NSMakeRect(16, 104, 328, 20), *text(""));
    panel._titleTextField->setFont(NSFont::boldSystemFontOfSize(14));
    panel._messageTextField = NSTextField::labelWithString(NSMakeRect(16, 80, 328, 18), *text(""));
    panel._inputTextField = NSTextField::fieldWithString(NSMakeRect(16, 50, 328, 22), *text(""));
    panel._firstButton = NSButton::buttonWithTitle(NSMakeRect(264, 12, 80, 24), *text("OK"), SEL("stopModal:"), &panel);
    // Carriage return, so the Return key presses this button; the escape character below does the
    // same for the second.
    panel._firstButton->setKeyEquivalent(*text("\r"));
    panel._secondButton = NSButton::buttonWithTitle(NSMakeRect(176, 12, 80, 24), *text("Cancel"), SEL("abortModal:"), &panel);
    panel._secondButton->setKeyEquivalent(*text("\x1B"));
    for (NSView* control : std::initializer_list<NSView*> {panel._titleTextField.get(), panel._messageTextField.get(),
                                                           panel._inputTextField.get(), panel._firstButton.get(),
                                                           panel._secondButton.get()})
        view.addSubview(Ref<NSView>(control));
    panel._inputPanel->setInitialFirstResponder(panel._inputTextField.get());
}

// The interface file connects its objects to a counted owner: it loads once the panel is made.
NSPanel& QLInputPanel::inputPanel()
{
    // Loading with this object as owner has to fill _inputPanel before it is dereferenced below.
    if (!_inputPanel)
        NSLoadInterfaceFile(*text("QLInputPanel"), this);
    return *_inputPanel;
}

Ref<NSString> QLInputPanel::runInputPanelWithTitleMessageFirstButtonTitleSecondButtonTitle(const NSString& title,
                                                                                           const NSString& message,
                                                                                           const NSString& firstButtonTitle,
                                                                                           const NSString& secondButtonTitle)
{
    return make<QLInputPanel>()->runInputPanel(title, message, firstButtonTitle, secondButtonTitle);
}

Ref<NSString> QLInputPanel::runInputPanel(const NSString& title, const NSString& message, const NSString& firstButtonTitle,
                                          const NSString& secondButtonTitle)
{
    if (!NSApp)
        return nullptr;
    // The object must outlive the modal loop, since the buttons send their actions to it.
    Ref<QLInputPanel> keepAlive(this);
    // This comes before any use of the fields and buttons, which do not exist until the panel is
    // loaded.
    NSPanel& panel = inputPanel();
    _titleTextField->setStringValue(title);
    _messageTextField->setStringValue(message);
    // Clears the answer left from an earlier run of the same panel.
    _inputTextField->setStringValue(*text(""));
    _firstButton->setTitle(firstButtonTitle);
    _secondButton->setTitle(secondButtonTitle);
    _secondButton->setHidden(secondButtonTitle.length() == 0);
    panel.setTitle(title);
    panel.makeFirstResponder(_inputTextField.get());
    int code = NSApp->runModalForWindow(panel);
    panel.close();
    // An aborted loop answers nil, whereas confirming an empty field answers an empty string, so
    // callers can tell the two apart.
    if (code != NSRunStoppedResponse)
        return nullptr;
    // A separate string, so that reusing the field for a later question does not touch this
    // answer.
    return NSString::stringWithString(*_inputTextField->stringValue());
}

void QLInputPanel::stopModal(NSObject*)
{
    // Makes runModalForWindow return NSRunStoppedResponse, the one code that runInputPanel accepts
    // as an answer.
    if (NSApp)
        NSApp->stopModal();
}

void QLInputPanel::abortModal(NSObject*)
{
    if (NSApp)
        NSApp->abortModal();
}
