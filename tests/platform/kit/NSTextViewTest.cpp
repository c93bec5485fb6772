// Text views over a text storage: typing, the caret, line breaking, hits and the delegate.
#include "platform/kit/NSTextView.h"

#include "tests/support/TestSupport.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSCursor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/back/ScriptedPanels.h"
#include "platform/kit/back/WindowServer.h"

#include <string>
#include <vector>

namespace {

// Counts what the text view tells its delegate and lets a test decide whether editing may end. The
// counters start at zero for each delegate made.
class Delegate final : public NSObject {
    QL_OBJECT(Delegate, NSObject)
protected:
    Delegate() = default;
    Delegate(const Delegate&) = default;

public:
    // Both methods go into the class record under their selector names. A sender looks them up by
    // these exact strings, so a renamed selector would leave the counters at zero.
    static void setUpClass(Class& record)
    {
        record.addMethod("textDidChange:", &Delegate::textDidChange);
        record.addMethod("textShouldEndEditing:", &Delegate::textShouldEndEditing);
    }
    void textDidChange(NSObject*) { ++changes; }
    // The question is counted before the answer is given, so a refusal counts as much as a
    // consent.
    bool textShouldEndEditing(NSObject*)
    {
        ++endAsked;
        return allowEnd;
    }
    int changes = 0;
    int endAsked = 0;
    bool allowEnd = true;
};

// Copies the view's text into a std::string, so that EXPECT_EQ compares characters and not
// pointers.
std::string text(const NSTextView& view)
{
    return view.string()->UTF8String();
}

class NSTextViewTest : public ::testing::Test {
protected:
    // Builds one titled window with two text views that share one text. The first view covers y
    // 150 to 250 and the second y 10 to 110, so a click inside one can't land in the other.
    void SetUp() override
    {
        NSApplication::sharedApplication();
        // The unique_ptr hands the panels to the server; the fixture keeps a borrowed pointer,
        // good until TearDown removes them.
        panels = &WindowServer::sharedServer().installPanels(std::make_unique<ScriptedPanels>());
        window = make<NSWindow>(NSMakeRect(0, 0, 400, 300), NSTitledWindowMask, NSBackingStoreBuffered, false);
        first = make<NSTextView>(NSMakeRect(10, 150, 200, 100));
        second = make<NSTextView>(NSMakeRect(10, 10, 200, 100));
        // From here both layout managers read the first view's storage. An edit made through
        // either view changes the text of both.
        second->layoutManager()->replaceTextStorage(first->layoutManager()->textStorage());
        window->contentView()->addSubview(first);
        window->contentView()->addSubview(second);
        window->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        NSApp->resetForTesting();
        WindowServer::sharedServer().removeInstalledPanels();
    }
    // Sends the whole string as one key event, with the same text for the plain characters and for
    // those without modifiers. The event goes straight to the application and not through its
    // queue.
    void type(const char* characters, unsigned modifiers = 0)
    {
        Ref<NSString> string = NSString::stringWithUTF8String(characters);
        NSApp->sendEvent(*NSEvent::keyEvent(NSKeyDown, NSZeroPoint, modifiers, 0, window->windowNumber(), *string, *string, false, 0));
    }
    // The point is given in the view's own coordinates. Converting to a null view yields window
    // coordinates, which is what a mouse event carries.
    void mouse(NSEventType type, NSView& view, NSPoint point)
    {
        NSPoint inWindow = view.convertPointToView(point, nullptr);
        NSApp->sendEvent(*NSEvent::mouseEvent(type, inWindow, 0, 0, window->windowNumber(), 0, 1, 1));
    }

    ScriptedPanels* panels = nullptr;
    Ref<NSWindow> window;
    Ref<NSTextView> first;
    Ref<NSTextView> second;
};

} // namespace

TEST_F(NSTextViewTest, TwoViewsOverOneStorageShowTheSameEditsAndTheDelegateHearsThem)
{
    Ref<Delegate> delegate = make<Delegate>();
    first->setDelegate(delegate.get());
    mouse(NSLeftMouseDown, *first, NSMakePoint(50, 50));
    mouse(NSLeftMouseUp, *first, NSMakePoint(50, 50));
    // Everything typed below depends on the click having given this view the keyboard, so the test
    // stops here if it did not.
    ASSERT_EQ(first.get(), window->firstResponder());
    type("abd");
    // These bytes are U+F702 in UTF-8, AppKit's code for the left arrow. The caret moves from
    // after "abd" to between b and d, so the c typed next makes "abcd".
    type("\xef\x9c\x82"); // left arrow
    type("c");
    // One event with three characters: the arrow steps over d, x is inserted at the end, and 0x7f
    // deletes it again. The text is "abcd" before and after.
    type("\xef\x9c\x83x\x7f"); // right arrow, then a character taken back
    // With Command held the key is no text, so no q may appear and the delegate must hear nothing.
    type("q", NSCommandKeyMask);
    EXPECT_EQ("abcd", text(*first));
    EXPECT_EQ("abcd", text(*second));
    ASSERT_FALSE(second->layoutManager()->lines().empty());
    // The second view's layout was never touched directly; its single line of four characters
    // shows that it follows the shared storage.
    EXPECT_EQ(4u, second->layoutManager()->lines().front().characterRange.length);
    // Changes are counted per character and not per event: three for "abd", one for c, one for x
    // and one for the deletion. The arrows and Command-q add none.
    EXPECT_EQ(6, delegate->changes);

    // A refusing delegate keeps the keyboard in the view; an accepting one lets it go.
    delegate->allowEnd = false;
    EXPECT_FALSE(window->makeFirstResponder(second.get()));
    EXPECT_EQ(first.get(), window->firstResponder());
    delegate->allowEnd = true;
    EXPECT_TRUE(window->makeFirstResponder(second.get()));
    // One question came with the refused attempt and one with the accepted attempt.
    EXPECT_EQ(2, delegate->endAsked);
    // A click past the end of the text puts the caret at its end.
    mouse(NSLeftMouseDown, *second, NSMakePoint(190, 10));
    mouse(NSLeftMouseUp, *second, NSMakePoint(190, 10));
    // The caret stands after d, so the space and the e are appended. The result is read through
    // the first view although the second one was typed into.
    type(" e");
    EXPECT_EQ("abcd e", text(*first));
}

TEST_F(NSTextViewTest, LinesBreakAtSpacesAndNewlinesAndEachCharacterIsHitAtItsCaret)
{
    first->setFont(NSFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), 12));
    first->setString(*NSString::stringWithUTF8String("one two three four five six seven\nX"));
    NSLayoutManager& layout = *first->layoutManager();
    float width = layout.lineWidth();
    // The view is 200 wide and has no inset set here; the lines get 10 less than that.
    EXPECT_FLOAT_EQ(200 - 10, width);
    const std::vector<NSLineFragment>& lines = layout.lines();
    // The newline alone gives two lines, so a third proves that the long part was also broken at a
    // space.
    ASSERT_GE(lines.size(), 3u);
    // Running total of characters. Each line must start where the one before ended, so no
    // character is skipped or laid out twice.
    NSUInteger covered = 0;
    for (const NSLineFragment& line : lines) {
        EXPECT_EQ(covered, line.characterRange.location);
        covered += line.characterRange.length;
        // No line's text (less its ending space) reaches past the width.
        ASSERT_FALSE(line.runs.empty());
        NSUInteger end = line.characterRange.location + line.characterRange.length;
        char16_t last = first->textStorage().characters()[end - 1];
        // The last caret of a run is the edge after its last character, and the one before it is
        // that character's left edge. For a line ending in "three " the second to last caret is
        // therefore the right edge of the final e, and the space may hang over the width.
        float right = last == u' ' || last == u'\n' ? line.runs.back().caretX.end()[-2] : line.runs.back().caretX.back();
        EXPECT_LE(right, width);
    }
    EXPECT_EQ(first->textStorage().length(), covered);
    // The newline belongs to the line it ends, so the last line begins with the X itself.
    EXPECT_EQ(u'X', first->textStorage().characters()[lines.back().characterRange.location]);
    EXPECT_LT(lines[0].baseline, lines[1].baseline);

    // A point just right of each caret hits that character.
    for (NSUInteger index = 0; index < first->textStorage().length(); ++index) {
        // The loop aims at the left part of a drawn character, and a newline draws none.
        if (first->textStorage().characters()[index] == u'\n')
            continue;
        NSLayoutManager::Caret caret = layout.caretForCharacterIndex(index, nullptr);
        float fraction = -1;
        EXPECT_EQ(index, layout.glyphIndexForPoint(NSMakePoint(caret.x + 0.5f, caret.baseline - 2), &fraction)) << index;
        // Below one half means the left half of the glyph, the side on which a click puts the
        // caret before the character.
        EXPECT_LT(fraction, 0.5f);
    }
}

TEST_F(NSTextViewTest, ANegativeInsetWidensTheLinesBeyondTheViewAndAClickPlacesTheCaret)
{
    first->setString(*NSString::stringWithUTF8String("abc"));
    first->setTextContainerInset(NSMakeSize(-4, -1));
    // A negative inset adds on both sides: 200 + 2 * 4 = 208, less the same 10 as without an
    // inset, leaves 198.
    EXPECT_FLOAT_EQ(200 + 8 - 10, first->layoutManager()->lineWidth());
    EXPECT_FLOAT_EQ(1, first->textContainerOrigin().x);
    // The view is not flipped, so its top is y 100; an inset of -1 puts the container's origin one
    // point above that.
    EXPECT_FLOAT_EQ(101, first->textContainerOrigin().y);

    NSLayoutManager::Caret afterB = first->layoutManager()->caretForCharacterIndex(2, nullptr);
    // Layout y grows down from the container's origin while view y grows up, hence the
    // subtraction. One point left of the caret after b is still on b's right half, so the click
    // must choose index 2 and not 1.
    NSPoint point = NSMakePoint(first->textContainerOrigin().x + afterB.x - 1, first->textContainerOrigin().y - afterB.baseline);
    mouse(NSLeftMouseDown, *first, point);
    mouse(NSLeftMouseUp, *first, point);
    EXPECT_EQ(2u, first->selectedRange().location);
    // A drag selects from the press to the mouse.
    mouse(NSLeftMouseDown, *first, NSMakePoint(0, point.y));
    mouse(NSLeftMouseDragged, *first, NSMakePoint(150, point.y));
    mouse(NSLeftMouseUp, *first, NSMakePoint(150, point.y));
    // The press at x 0 lies left of the a and the drag ends right of the c, so all three
    // characters are selected.
    EXPECT_EQ(0u, first->selectedRange().location);
    EXPECT_EQ(3u, first->selectedRange().length);
    // Typing replaces the selection; with a mere caret the result would still contain "abc".
    type("Z");
    EXPECT_EQ("Z", text(*first));
}

TEST_F(NSTextViewTest, TheCaretOnAnEmptyLineStandsWhereACharacterTypedThereWillStandAndAClickThereFindsIt)
{
    first->setFont(NSFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), 12));
    // A text and the index at which one of its empty lines starts.
    struct Row {
        const char* text;
        NSUInteger index;
    };
    // In "a\n\nb" index 2 is the second newline, which is all that the middle line holds. In
    // "abc\n" index 4 equals the length: the empty line after a final newline has no character at
    // all.
    const Row rows[] = {{"", 0}, {"abc\n", 4}, {"a\n\nb", 2}, {"\nb", 0}, {"a\n\n", 3}, {"a\n\n", 2}};
    NSLayoutManager& layout = *first->layoutManager();
    // The rows below set the selection in code and don't click, so the view must be given the
    // keyboard first.
    ASSERT_TRUE(window->makeFirstResponder(first.get()));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " at " + std::to_string(row.index));
        first->setString(*NSString::stringWithUTF8String(row.text));
        // An empty line may have no character to take a font from, so the view's font is passed to
        // give the caret its height and baseline.
        NSLayoutManager::Caret empty = layout.caretForCharacterIndex(row.index, first->font().get());
        // Twenty points right of the caret there is nothing to hit, yet the answer must be this
        // line's index and not that of a neighbour.
        EXPECT_EQ(row.index, layout.glyphIndexForPoint(NSMakePoint(empty.x + 20, empty.baseline - 2)));
        first->setSelectedRange(NSMakeRange(row.index, 0));
        type("x");
        // The x now occupies the index, so this is the caret before a real character. It must not
        // have moved from where the empty line showed it.
        NSLayoutManager::Caret typed = layout.caretForCharacterIndex(row.index, first->font().get());
        EXPECT_FLOAT_EQ(typed.x, empty.x);
        EXPECT_FLOAT_EQ(typed.baseline, empty.baseline);
    }
}

TEST_F(NSTextViewTest, TheMouseOverATextViewShowsTheIBeamAndTypingHidesThePointerUntilTheMouseMoves)
{
    // Posts a mouse move and lets the application take it from its queue, because the cursor
    // follows from taking the event as well as from sending it. With a null view the point is
    // already in window coordinates.
    auto moveTo = [&](NSView* view, NSPoint point) {
        NSPoint inWindow = view ? view->convertPointToView(point, nullptr) : point;
        NSApp->postEvent(NSEvent::mouseEvent(NSMouseMoved, inWindow, 0, 0, window->windowNumber(), 0, 0, 0), false);
        // Drains the queue; the zero date means no waiting, and an empty queue gives a null event
        // that ends the loop.
        while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true))
            NSApp->sendEvent(*event);
        return NSCursor::currentCursor()->shape();
    };
    EXPECT_EQ(NSCursor::Shape::IBeam, moveTo(first.get(), NSMakePoint(50, 50)));
    // Both views end at x 210, so x 350 is over neither of them.
    EXPECT_EQ(NSCursor::Shape::Arrow, moveTo(nullptr, NSMakePoint(350, 280)));
    EXPECT_EQ(NSCursor::Shape::IBeam, moveTo(second.get(), NSMakePoint(5, 5)));
    ASSERT_TRUE(window->makeFirstResponder(second.get()));
    type("a");
    EXPECT_TRUE(NSCursor::isHiddenUntilMouseMoves());
    // One point of movement is enough to end the hiding.
    moveTo(second.get(), NSMakePoint(6, 5));
    EXPECT_FALSE(NSCursor::isHiddenUntilMouseMoves());
    // A cursor pushed over the current one comes back off.
    NSCursor::arrowCursor()->push();
    EXPECT_EQ(NSCursor::Shape::Arrow, NSCursor::currentCursor()->shape());
    // The pop must bring back the I-beam that was current before the push, not a default.
    NSCursor::pop();
    EXPECT_EQ(NSCursor::Shape::IBeam, NSCursor::currentCursor()->shape());
}
