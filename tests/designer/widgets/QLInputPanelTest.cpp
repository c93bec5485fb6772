/*
 * Answers a blocking name prompt with events posted beforehand. The keys and clicks wait in
 * NSApp's queue in posting order, the panel takes them once it runs, and the run call returns the
 * typed string or a null Ref. All input must therefore be queued before the run call, as nothing
 * after it executes until the question has ended.
 */
#include "designer/widgets/QLInputPanel.h"

#include "tests/designer/DesignerFixture.h"

#include "platform/kit/NSEvent.h"

#include <optional>
#include <vector>

namespace {

class QLInputPanelTest : public DesignerTest {
protected:
    static Ref<NSString> text(const char* utf8) { return NSString::stringWithUTF8String(utf8); }
    // Queues the keys for the key window: the panel, once it runs.
    static void queueKeys(const char* characters)
    {
        Ref<NSString> keys = text(characters);
        // The last argument, false, puts the event at the end of the queue, so several calls are
        // delivered in the order they were made.
        NSApp->postEvent(NSEvent::keyEvent(NSKeyDown, NSZeroPoint, 0, 0, 0, *keys, *keys, false, 0), false);
    }
    static void queueClick(const NSWindow& window, const NSView& view)
    {
        // Converting to a null view gives window coordinates, the ones a mouse event carries. The
        // release is queued with the press because a button tracks the mouse until it comes up.
        NSPoint point = view.convertPointToView(NSMakePoint(NSMidX(view.bounds()), NSMidY(view.bounds())), nullptr);
        for (NSEventType type : {NSLeftMouseDown, NSLeftMouseUp})
            NSApp->postEvent(NSEvent::mouseEvent(type, point, 0, 0, window.windowNumber(), 0, 1, 1), false);
    }
};

} // namespace

TEST_F(QLInputPanelTest, ReturnAnswersTheTypedTextAndEscapeNil)
{
    struct Row {
        std::vector<const char*> keys;
        // nullopt stands for a null answer, which differs from the empty string that Return gives
        // on an untouched field.
        std::optional<std::string> answer;
    };
    const Row rows[] = {
        {{"Cust", "omer", "\r"}, "Customer"},
        {{"Customer", "\x1B"}, std::nullopt},
        // Delete takes back the last character.
        {{"Customers", "\x7F", "\r"}, "Customer"},
        {{"\r"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys.front());
        for (const char* keys : row.keys)
            queueKeys(keys);
        Ref<NSString> answer = QLInputPanel::runInputPanelWithTitleMessageFirstButtonTitleSecondButtonTitle(
            *text("Add Entity"), *text("Enter name for new entity"), *text("OK"), *text("Cancel"));
        ASSERT_EQ(row.answer.has_value(), static_cast<bool>(answer));
        if (answer) {
            EXPECT_EQ(*row.answer, answer->UTF8String());
        }
    }
}

TEST_F(QLInputPanelTest, TheButtonsCarryTheTitlesAndEndTheQuestion)
{
    Ref<QLInputPanel> panel = make<QLInputPanel>();
    NSView& content = *panel->inputPanel().contentView();
    // Collected in subview order; the clicks below rely on index 0 being the first button and
    // index 1 the second.
    std::vector<NSButton*> buttons;
    for (const Ref<NSView>& view : content.subviews()) {
        if (auto* button = dynamic_cast<NSButton*>(view.get()))
            buttons.push_back(button);
    }
    ASSERT_EQ(2u, buttons.size());
    // Typing, then the second button: nil, whatever was typed.
    queueKeys("Customer");
    queueClick(panel->inputPanel(), *buttons[1]);
    EXPECT_FALSE(panel->runInputPanel(*text("Custom Alternate"), *text("Input label"), *text("Add"), *text("Forget")));
    EXPECT_EQ("Forget", buttons[1]->title()->UTF8String());
    EXPECT_EQ("Custom Alternate", panel->inputPanel().title()->UTF8String());
    EXPECT_FALSE(panel->inputPanel().isVisible());
    // Asked again, the field starts empty; the first button answers.
    queueKeys("Customer");
    queueClick(panel->inputPanel(), *buttons[0]);
    // An empty second title asks for a single button: the second one is hidden, not shown blank.
    Ref<NSString> answer = panel->runInputPanel(*text("Custom Alternate"), *text("Input label"), *text("Add"), *text(""));
    ASSERT_TRUE(answer);
    EXPECT_EQ("Customer", answer->UTF8String());
    EXPECT_EQ("Add", buttons[0]->title()->UTF8String());
    EXPECT_TRUE(buttons[1]->isHidden());
}
