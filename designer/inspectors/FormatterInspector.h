// FormatterInspector: the formatter page of the inspector panel. It finds the key ("@key@")
// around the caret of the text view that has the keyboard and shows one of three pages for its
// formatter: none (a message), a number formatter or a date formatter; a change on a page goes
// back as a new formatter on the key's characters.
#pragma once

#include "designer/widgets/QLInspectorView.h"

#include "platform/kit/NSPanel.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSResponder.h"

class NSNotification;

class FormatterInspector : public NSObject {
    QL_OBJECT(FormatterInspector, NSObject)
public:
    ~FormatterInspector() override;
    static void setUpClass(Class& record);
    static Ref<FormatterInspector> sharedInstance();
    static void buildInterface(NSObject& owner);

    NSPanel* panel();
    QLInspectorView* inspectorView();
    NSPopUpButton* formattersMatrix() { return _formattersMatrix.get(); }
    void orderFrontFormatterInspector(NSObject* sender);
    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    void resetInspector(NSObject* inspectorView);
    Ref<NSString> inspectorWindowTitle() const;

    // The formatter of the key around the caret of the text view being typed in; nil when there
    // is none or no text view has the keyboard.
    Ref<NSObject> currentFormatter();
    void setCurrentFormatter(NSObject* formatter);

    void appDidUpdate(NSNotification* notification);
    void inspectorViewSwitched(NSNotification* notification);
    void windowDidResignKey(NSNotification* notification);

protected:
    FormatterInspector();
    FormatterInspector(const FormatterInspector&) = delete;

private:
    // The responder the formatter belongs to.
    NSResponder* targetResponder();
    bool ownWindowIsKey() const;

    Ref<NSPanel> _panel;
    // The panel's content, which the inspector panel shows.
    Ref<NSView> _contentView;
    Ref<QLInspectorView> _inspectorView;
    Ref<NSPopUpButton> _formattersMatrix;
    Ref<NSResponder> _lastFirstResponder;
    bool _observing = false;
};
