/*
 * Lets a text view accept substitution tags from a pasteboard and send its selection to the find
 * panel. A drop is checked first and only then handed to acceptSubstitutionTag, which changes the
 * text through the view's own replacement call. The methods are registered by selector name, so
 * senders need not know this class.
 */
#include "designer/tools/QLTextToolText.h"

#include "designer/tools/QLTextTool.h"
#include "designer/widgets/QLTextFinder.h"

#include "designer/editor/DrawView.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSPasteboard.h"

QLTextToolText::QLTextToolText(NSRect frame) : NSTextView(frame)
{
}

QLTextToolText::~QLTextToolText() = default;

void QLTextToolText::setUpClass(Class& record)
{
    record.addMethod("acceptQuilloraSubstitutionTagPasteboard:fromDraggingInfo:",
                     &QLTextToolText::acceptQuilloraSubstitutionTagPasteboardFromDraggingInfo);
    record.addMethod("enterSelection:", &QLTextToolText::enterSelection);
    // The shared drop dispatch asks views for their types by this name.
    record.addMethod("supportedDragTypes", &QLTextToolText::acceptableDragTypes);
}

Ref<NSArray> QLTextToolText::acceptableDragTypes() const
{
    // The tag first: a dragged tag may come with its plain text as well.
    Ref<NSMutableArray> types = NSMutableArray::array();
    types->addObject(NSString::stringWithUTF8String(QuilloraSubstitutionTagPboardType));
    types->addObjectsFromArray(*NSTextView::acceptableDragTypes());
    return types;
}

bool QLTextToolText::acceptQuilloraSubstitutionTagPasteboardFromDraggingInfo(NSPasteboard* pasteboard, NSObject*)
{
    Ref<NSString> tag = pasteboard ? pasteboard->stringForType(QuilloraSubstitutionTagPboardType) : nullptr;
    // A missing tag is caught before its characters are read; either refusal leaves the text as it
    // was.
    if (!tag || !ql::isSubstitutionTag(tag->UTF8String())) {
        NSBeep();
        return false;
    }
    acceptSubstitutionTag(*tag);
    return true;
}

void QLTextToolText::acceptSubstitutionTag(const NSString& tag)
{
    NSUInteger length = textStorage().length();
    if (length == 0) {
        // The font is set before the insertion, while the text is still empty.
        setFont(QLTextTool::defaultFont());
        replaceCharactersInRange(NSMakeRange(0, 0), tag);
        return;
    }
    Ref<NSMutableString> appended = NSMutableString::stringWithUTF8String(" ");
    appended->appendString(tag);
    // A zero-length range at the end inserts without replacing: "Total" has length 5, so "@sum@"
    // goes in at 5 and gives "Total @sum@".
    replaceCharactersInRange(NSMakeRange(length, 0), *appended);
}

void QLTextToolText::enterSelection(NSObject*)
{
    Ref<NSString> selected = string()->substringWithRange(selectedRange());
    QLTextFinder::sharedInstance()->setFindString(*selected);
}
