/*
 * Works the find panel against a text view that is first responder in the main window, which is
 * where the finder looks for its text. The tests fill in the panel's controls, call the action
 * methods directly with a null sender, and read the outcome from the text, the selection and the
 * status field. The finder comes from sharedInstance(), so SetUp sets the case, scope and
 * replacement controls itself and does not rely on the state they are in.
 */
#include "designer/widgets/QLTextFinder.h"

#include "tests/designer/DesignerFixture.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSTextView.h"
#include "platform/kit/NSWindow.h"

#include <optional>

namespace {

// A text view's delegate that refuses changes at one place, and counts the questions.
class Refuser final : public NSObject {
    QL_OBJECT(Refuser, NSObject)
protected:
    Refuser() = default;
    Refuser(const Refuser&) = default;

public:
    static void setUpClass(Class& record)
    {
        // The text view asks its delegate through this selector before a change; the answer false
        // leaves the text as it is.
        record.addMethod("textView:shouldChangeTextInRange:replacementString:", &Refuser::shouldChange);
    }
    bool shouldChange(NSObject*, NSRange range, NSObject*)
    {
        ++asked;
        // A finder that asks again and again is let through at last, so that it stops.
        return range.location != refusedLocation || asked > 50;
    }
    // NSNotFound is no place in a text, so a Refuser lets all changes through until a test sets
    // this.
    NSUInteger refusedLocation = NSNotFound;
    int asked = 0;
};

class QLTextFinderTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        window = make<NSWindow>(NSMakeRect(0, 0, 300, 200), NSTitledWindowMask, NSBackingStoreBuffered, false);
        textView = make<NSTextView>(NSMakeRect(0, 0, 300, 200));
        window->contentView()->addSubview(textView);
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(textView.get());
        // The finder reaches the text through the main window; without this check a window that
        // did not become main would show up only as failed searches.
        ASSERT_TRUE(window->isMainWindow());
        finder = QLTextFinder::sharedInstance();
        // The buttons and fields set below belong to the panel, so it is loaded before they are
        // touched.
        finder->loadUI();
        ASSERT_TRUE(finder->findPanel());
        finder->ignoreCaseButton()->setState(0);
        // Tag 42 makes Replace All work on the whole text, tag 43 on the selection only.
        finder->replaceAllScopeMatrix()->selectCellWithTag(42);
        finder->replaceTextField()->setStringValue(*text("x"));
    }
    static Ref<NSString> text(const char* utf8) { return NSString::stringWithUTF8String(utf8); }
    void search(const char* string) { finder->findTextField()->setStringValue(*text(string)); }
    std::string contents() const { return textView->string()->UTF8String(); }
    std::string status() const { return finder->statusField()->stringValue()->UTF8String(); }

    Ref<NSWindow> window;
    Ref<NSTextView> textView;
    Ref<QLTextFinder> finder;
};

} // namespace

TEST_F(QLTextFinderTest, FindGoesOnFromTheSelectionAndWrapsRoundTheEnds)
{
    textView->setString(*text("one two one"));
    struct Row {
        const char* string;
        NSRange selection;
        bool forward;
        bool ignoreCase;
        // nullopt means that nothing is found; the selection must then stay where it was.
        std::optional<NSRange> found;
    };
    // The text has "one" at 0 and 8. Forward from {4, 3} the search goes on at 7 and finds 8.
    // Backward from {0, 3} nothing lies before the selection, so it wraps round to 8.
    const Row rows[] = {
        {"one", {4, 3}, true, false, NSRange {8, 3}},
        // Nothing after the selection: the search wraps to the occurrence before it.
        {"one", {8, 3}, true, false, NSRange {0, 3}},
        {"one", {4, 3}, false, false, NSRange {0, 3}},
        {"one", {0, 3}, false, false, NSRange {8, 3}},
        {"ONE", {4, 3}, true, true, NSRange {8, 3}},
        {"ONE", {4, 3}, true, false, std::nullopt},
        {"three", {0, 0}, true, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.string << " from " << row.selection.location << (row.forward ? " forward" : " back"));
        textView->setSelectedRange(row.selection);
        finder->ignoreCaseButton()->setState(row.ignoreCase ? 1 : 0);
        search(row.string);
        if (row.forward)
            finder->findNext(nullptr);
        else
            finder->findPrevious(nullptr);
        EXPECT_EQ(row.found.has_value(), finder->lastFindWasSuccessful());
        EXPECT_EQ(row.found.value_or(row.selection), textView->selectedRange());
        EXPECT_EQ(row.found ? "" : "Not found", status());
    }
}

TEST_F(QLTextFinderTest, ReplaceAllReplacesInItsScopeFromTheEndAndCounts)
{
    struct Row {
        int scopeTag;
        NSRange selection;
        const char* result;
        const char* status;
    };
    // The occurrences are at 0, 4 and 8, each 3 long. {0, 7} holds the first two whole. {5, 6}
    // begins inside the second and holds only the third. {1, 5} ends at 6, one short of the end of
    // the second, so it holds none.
    const Row rows[] = {
        {42, {0, 0}, "x x x", "3 replaced"},
        {43, {0, 7}, "x x abc", "2 replaced"},
        // An occurrence that only begins in the selection is outside it.
        {43, {5, 6}, "abc abc x", "1 replaced"},
        {43, {1, 5}, "abc abc abc", "Not found"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.result);
        // Each row starts from the full text again, since the row before has replaced parts of it.
        // The selection is set afterwards because its range counts in the new text.
        textView->setString(*text("abc abc abc"));
        textView->setSelectedRange(row.selection);
        finder->replaceAllScopeMatrix()->selectCellWithTag(row.scopeTag);
        search("abc");
        finder->replaceAll(nullptr);
        EXPECT_EQ(row.result, contents());
        EXPECT_EQ(row.status, status());
    }
}

TEST_F(QLTextFinderTest, ReplaceAllPassesOverAnOccurrenceTheTextViewRefuses)
{
    Ref<Refuser> refuser = make<Refuser>();
    // The place of the second occurrence in the unchanged text. It is still there when the
    // delegate is asked, because replacing goes from the end: front to back, the first "abc" would
    // already be "x" and the second would begin at 2.
    refuser->refusedLocation = 4;
    textView->setDelegate(refuser.get());
    // Setting the string in code does not ask the delegate, so the count is still 0 when
    // replaceAll() begins.
    textView->setString(*text("abc abc abc"));
    search("abc");
    finder->replaceAll(nullptr);
    EXPECT_EQ("x abc x", contents());
    // The status counts changes made, not occurrences found: three are asked about and two
    // replaced.
    EXPECT_EQ("2 replaced", status());
    // Each occurrence asked about once: the refused one is not found again.
    EXPECT_EQ(3, refuser->asked);
    // A text view does not own its delegate, so it has to let go of it before the Refuser is
    // destroyed here.
    textView->setDelegate(nullptr);
}

TEST_F(QLTextFinderTest, ReplaceChangesTheSelectionAndReplaceAndFindMovesOn)
{
    textView->setString(*text("abc abc abc"));
    textView->setSelectedRange(NSMakeRange(0, 0));
    search("abc");
    // Selects the first occurrence, {0, 3}, which is what replaceAndFind() then changes.
    finder->findNext(nullptr);
    finder->replaceAndFind(nullptr);
    EXPECT_EQ("x abc abc", contents());
    // With the first "abc" now a single "x", the second begins at 2 instead of 4.
    EXPECT_EQ(NSMakeRange(2, 3), textView->selectedRange());
    // Works on the selection that the step before left, without a search of its own.
    finder->replace(nullptr);
    EXPECT_EQ("x x abc", contents());
    // Without a text view in the main window there is nothing to change.
    window->makeFirstResponder(nullptr);
    finder->replaceAll(nullptr);
    EXPECT_EQ("x x abc", contents());
}

TEST_F(QLTextFinderTest, TheFindStringComesFromTheFindPasteboardAndGoesBackToIt)
{
    Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName(NSFindPboard);
    auto held = [&] {
        Ref<NSString> string = pasteboard->stringForType(NSStringPboardType);
        return string ? string->UTF8String() : std::string();
    };
    // Posting the application's notifications stands for switching between applications: becoming
    // active takes the string from the pasteboard, resigning writes it back.
    auto post = [](const char* name) {
        NSNotificationCenter::defaultCenter()->postNotificationName(text(name), Ref<NSObject>(NSApp));
    };
    // Declaring the types empties the pasteboard and must come first, as data is accepted only for
    // a declared type.
    pasteboard->declareTypes({NSStringPboardType});
    pasteboard->setStringForType(*text("Total"), NSStringPboardType);
    post(NSApplicationDidBecomeActiveNotification);
    EXPECT_EQ("Total", finder->findString()->UTF8String());
    EXPECT_EQ("Total", finder->findTextField()->stringValue()->UTF8String());
    // An unchanged string is not written back; an empty one on the pasteboard is not taken.
    pasteboard->setStringForType(*text(""), NSStringPboardType);
    post(NSApplicationWillResignActiveNotification);
    // The empty string is still there, so resigning wrote nothing: the finder's "Total" had not
    // changed since it was taken.
    EXPECT_EQ("", held());
    post(NSApplicationDidBecomeActiveNotification);
    EXPECT_EQ("Total", finder->findString()->UTF8String());
    // The string now differs from the one taken, so the next resign has something to write.
    finder->setFindString(*text("Amount"));
    post(NSApplicationWillResignActiveNotification);
    EXPECT_EQ("Amount", held());
    // The general pasteboard (cut, copy and paste) is another one.
    Ref<NSString> general = NSPasteboard::generalPasteboard()->stringForType(NSStringPboardType);
    // The general pasteboard may hold no string at all, so null passes as well.
    EXPECT_FALSE(general && general->isEqualToString("Amount"));
}
