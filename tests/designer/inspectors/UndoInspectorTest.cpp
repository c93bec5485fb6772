/*
 * Checks the undo inspector's two browsers against a known history. SetUp moves the rectangle to
 * 10, 20, 30 and 40 in four groups, and each group keeps the message that restores the value
 * before it. Undoing from a browser takes groups off the undo list and fills the redo browser, so
 * the tests compare row counts on both sides with where the rectangle ends up.
 */
#include "designer/inspectors/UndoInspector.h"
#include "designer/inspectors/NSInvocation+InfoString.h"

#include "tests/designer/inspectors/InspectorFixture.h"

#include "designer/editor/QLUndoManager.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "platform/foundation/Format.h"
#include "platform/kit/NSApplication.h"

#include <cstdint>

namespace {

class UndoInspectorTest : public InspectorTest {
protected:
    void SetUp() override
    {
        InspectorTest::SetUp();
        for (float x : {10.0f, 20.0f, 30.0f, 40.0f}) {
            {
                // The inner scope closes the group before the event is sent, so the four moves
                // stay four separate groups.
                QLUndoGroup group("Move");
                rect->setTranslationX(x);
            }
            nextEvent();
        }
        inspector = ql::sharedInstance<UndoInspector>();
        inspector->undoInspector();
        // Comes after the moves, so that the browsers load the complete history.
        inspector->reset();
    }
    // Takes the column before the row, whereas the browser's selectRowInColumn takes the row
    // first.
    static std::string rowTitle(NSBrowser& browser, int column, int row)
    {
        return browser.matrixInColumn(column)->cellAtRowColumn(row, 0)->stringValue()->UTF8String();
    }

    Ref<UndoInspector> inspector;
};

} // namespace

TEST_F(UndoInspectorTest, TheInfoStringShowsTheWholeAddressAndTheArguments)
{
    Ref<NSInvocation> invocation = NSInvocation::invocationWithTarget(rect, SEL("setLineWidth:"), {Value::ofFloat(2.0f)});
    std::string address = formatText("%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(rect.get())));
    // On 64-bit machines the address has more than eight digits, all of them shown.
    EXPECT_EQ("QLRect <0x" + address + ">\nArg 0: 2.000000", ql::infoString(*invocation)->UTF8String());
    // The selector takes one argument, so the extra 3 must not appear in the text.
    Ref<NSInvocation> named = NSInvocation::invocationWithTarget(rect, SEL("setName:"), {Value::ofObject(NSString::stringWithUTF8String("Total")), Value::ofInt(3)});
    EXPECT_EQ("QLRect <0x" + address + ">\nArg 0: Total", ql::infoString(*named)->UTF8String());
}

TEST_F(UndoInspectorTest, GroupsShowNewestFirstAndOpenOntoTheirMessages)
{
    NSBrowser& browser = inspector->undoBrowser();
    ASSERT_EQ(4, browser.matrixInColumn(0)->numberOfRows());
    EXPECT_EQ("Move", rowTitle(browser, 0, 0));
    browser.selectRowInColumn(0, 0);
    ASSERT_EQ(1, browser.lastColumn());
    EXPECT_EQ("setTranslationX:", rowTitle(browser, 1, 0));
    browser.selectRowInColumn(0, 1);
    inspector->nothing(&browser);
    // The newest group undoes the last change: back to 30.
    EXPECT_NE(std::string::npos, inspector->textView().stringValue()->UTF8String().find("\nArg 0: 30.000000"));
}

TEST_F(UndoInspectorTest, ADoubleClickOnTheThirdRowUndoesThreeGroups)
{
    NSBrowser& browser = inspector->undoBrowser();
    // Row 2 is the third newest group, so it is undone together with the two above it: 40 goes
    // back to 30, 20 and then 10. One of the four groups stays undoable.
    browser.selectRowInColumn(2, 0);
    inspector->blockUndo(&browser);
    EXPECT_FLOAT_EQ(10, rect->translationX());
    EXPECT_EQ(1u, view->undoManager()->undos().size());
    EXPECT_EQ(3, inspector->redoBrowser().matrixInColumn(0)->numberOfRows());
    // Without a selected group nothing happens.
    inspector->redoBrowser().loadColumnZero();
    inspector->blockUndo(&inspector->redoBrowser());
    EXPECT_FLOAT_EQ(10, rect->translationX());
}

TEST_F(UndoInspectorTest, ThePanelsUndoPageKeepsShowingItsBrowsersAsTheHistoryGrows)
{
    QLInspectorView& slots = *manager->inspectorView();
    // This index counts the manager's own slots, not the attribute pages; 4 is the undo page.
    slots.selectInspectorAtIndex(4);
    NSBrowser& browser = inspector->undoBrowser();
    // Every refresh asks the inspector for its panel again; the page must stay the same view.
    for (float x : {50.0f, 60.0f}) {
        {
            QLUndoGroup group("Move");
            rect->setTranslationX(x);
        }
        nextEvent();
        ASSERT_EQ(manager->inspectorPanel(), browser.window());
        EXPECT_TRUE(browser.isDescendantOf(&slots));
    }
    // Four groups from SetUp and two from the loop.
    EXPECT_EQ(6, browser.matrixInColumn(0)->numberOfRows());
}

TEST_F(UndoInspectorTest, DoubleClickingTheSecondRowInThePanelUndoesTwoGroups)
{
    manager->inspectorView()->selectInspectorAtIndex(4);
    // Lets the panel refresh with the undo page showing before the cell's position is read.
    nextEvent();
    NSMatrix& rows = *inspector->undoBrowser().matrixInColumn(0);
    NSRect cell = rows.cellFrameAtRowColumn(1, 0);
    // Converting to a null view gives window coordinates, which mouse events carry.
    NSPoint point = rows.convertPointToView(NSMakePoint(NSMidX(cell), NSMidY(cell)), nullptr);
    int panel = manager->inspectorPanel()->windowNumber();
    auto mouse = [&](NSEventType type, int clicks) {
        run(NSEvent::mouseEvent(type, point, 0, NSEvent::currentTimestamp(), panel, 0, clicks, 1));
    };
    // As the window server reports a double click: the second press comes again as a double one.
    mouse(NSLeftMouseDown, 1);
    mouse(NSLeftMouseUp, 1);
    mouse(NSLeftMouseDown, 1);
    // The click count of 2 is what makes this a double click. Row 1 stands for two groups, so 40
    // goes back to 30 and then 20.
    mouse(NSLeftMouseDown, 2);
    mouse(NSLeftMouseUp, 1);
    EXPECT_FLOAT_EQ(20, rect->translationX());
    EXPECT_EQ(2, inspector->redoBrowser().matrixInColumn(0)->numberOfRows());
}
