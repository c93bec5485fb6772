// QLTextToolText: the text view laid over a text shape while it is edited in place. Besides
// text it takes substitution tags dropped from the attributes browsers: a tag dropped on an empty
// text becomes the text, in the text tool's default font; on any other text it is added at the
// end after a space, wherever it was dropped. "Use Selection for Find" hands the selection to the
// find panel.
#pragma once

#include "platform/kit/NSTextView.h"

class NSPasteboard;

// The pasteboard type of one substitution tag ("@key@").
extern const char* const QuilloraSubstitutionTagPboardType;

class QLTextToolText : public NSTextView {
    QL_OBJECT(QLTextToolText, NSTextView)
public:
    ~QLTextToolText() override;
    static void setUpClass(Class& record);

    // The text view's own types and the tag type.
    Ref<NSArray> acceptableDragTypes() const override;
    // Takes the tag of the pasteboard (nothing without one); the dragging information is not used.
    bool acceptQuilloraSubstitutionTagPasteboardFromDraggingInfo(NSPasteboard* pasteboard, NSObject* info);
    void acceptSubstitutionTag(const NSString& tag);
    // The selected text becomes the find panel's find string (an empty selection clears it).
    void enterSelection(NSObject* sender);

protected:
    explicit QLTextToolText(NSRect frame);
    QLTextToolText(const QLTextToolText&) = delete;
};
