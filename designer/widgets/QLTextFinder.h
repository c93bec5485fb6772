// QLTextFinder: the shared find panel of the text views: finds the find string forwards or
// backwards in the main window's text view, wrapping round its end, and replaces one occurrence
// or all of them. The find string is shared with other applications through the find
// pasteboard: read when the application becomes active, written when it resigns.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSTextField.h"

class NSNotification;
class NSTextView;

class QLTextFinder : public NSObject {
    QL_OBJECT(QLTextFinder, NSObject)
public:
    ~QLTextFinder() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    // The one finder, made on first use and kept for the process.
    static Ref<QLTextFinder> sharedInstance();

    void appDidActivate(NSNotification* notification);
    void addWillDeactivate(NSNotification* notification);
    void loadFindStringFromPasteboard();
    void loadFindStringToPasteboard();
    // Loads the panel's interface file once.
    void loadUI();

    const Ref<NSString>& findString() const { return _findString; }
    void setFindString(const NSString& string);
    // The main window's first responder when it is a text view; nullptr otherwise.
    NSTextView* textObjectToSearchIn() const;
    // The panel, loaded when needed.
    NSPanel* findPanel();
    // Finds the find string from the selection of the text view, wrapping; selects what it
    // finds. A failure beeps and says "Not found".
    bool find(bool forward);

    void orderFrontFindPanel(NSObject* sender);
    void findNextAndOrderFindPanelOut(NSObject* sender);
    void findNext(NSObject* sender);
    void findPrevious(NSObject* sender);
    void replace(NSObject* sender);
    void replaceAndFind(NSObject* sender);
    // Replaces every occurrence in the scope (the whole text, or the selection), from its end
    // towards its start; an occurrence the text view refuses to change stays as it is.
    void replaceAll(NSObject* sender);

    bool lastFindWasSuccessful() const { return _lastFindWasSuccessful; }
    NSTextField* findTextField() const { return _findTextField.get(); }
    NSTextField* replaceTextField() const { return _replaceTextField.get(); }
    NSButton* ignoreCaseButton() const { return _ignoreCaseButton.get(); }
    NSMatrix* replaceAllScopeMatrix() const { return _replaceAllScopeMatrix.get(); }
    NSTextField* statusField() const { return _statusField.get(); }

protected:
    QLTextFinder();
    QLTextFinder(const QLTextFinder&) = delete;

private:
    void takeFindStringFromField();
    void setStatus(const std::string& status);
    unsigned searchOptions() const;

    Ref<NSString> _findString;
    Ref<NSTextField> _findTextField;
    Ref<NSTextField> _replaceTextField;
    Ref<NSButton> _ignoreCaseButton;
    Ref<NSButton> _findNextButton;
    Ref<NSMatrix> _replaceAllScopeMatrix;
    Ref<NSTextField> _statusField;
    Ref<NSPanel> _panel;
    bool _findStringChangedSinceLastPasteboardUpdate = false;
    bool _lastFindWasSuccessful = false;
};
