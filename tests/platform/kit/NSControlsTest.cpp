/*
 * Exercises text fields, a colour well, a box and tool tips by sending key and mouse events to the
 * application, much as a user would cause them. The fixture holds three text fields, all sending
 * one action to a shared target that logs the sender's string, so the log shows both whether and
 * with what value an action went out. Colour panels are answered from a script, and answers must
 * be queued before the click that opens a panel.
 */
#include "platform/kit/NSColorWell.h"
#include "platform/kit/NSTextField.h"

#include "tests/support/TestSupport.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSBox.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSColorPanel.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/back/ScriptedPanels.h"
#include "platform/kit/back/WindowServer.h"

#include <string>
#include <vector>

namespace {

// Records the actions it gets with the sender's string value.
class Target final : public NSObject {
    QL_OBJECT(Target, NSObject)
protected:
    Target() = default;
    Target(const Target&) = default;

public:
    static void setUpClass(Class& record)
    {
        record.addMethod("take:", &Target::take);
        record.addMethod("control:textShouldEndEditing:", &Target::textShouldEndEditing);
    }
    // Logs the sender's string at the time of the action. A sender that is no control is logged as
    // "?" so that it still counts as an entry.
    void take(NSObject* sender)
    {
        auto* control = dynamic_cast<NSControl*>(sender);
        log.push_back(control ? control->stringValue()->UTF8String() : "?");
    }
    // Registered as the field's delegate method; returning false keeps a field in editing when
    // something tries to end it.
    bool textShouldEndEditing(NSObject*, NSObject*) { return allowEnd; }
    std::vector<std::string> log;
    bool allowEnd = true;
};

class NSControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSApplication::sharedApplication();
        panels = &WindowServer::sharedServer().installPanels(std::make_unique<ScriptedPanels>());
        window = make<NSWindow>(NSMakeRect(0, 0, 300, 200), NSTitledWindowMask, NSBackingStoreBuffered, false);
        target = make<Target>();
        // The fields run from top to bottom, so fields[0] is the first and fields[2] the last in
        // the key view loop that the Tab test follows.
        for (float y : {150.0f, 100.0f, 50.0f}) {
            Ref<NSTextField> field = NSTextField::fieldWithString(NSMakeRect(10, y, 100, 22), *NSString::stringWithUTF8String("12"));
            field->setTarget(target.get());
            field->setAction(SEL("take:"));
            window->contentView()->addSubview(field);
            fields.push_back(field);
        }
        window->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        NSApp->resetForTesting();
        WindowServer::sharedServer().removeInstalledPanels();
    }
    // Sends the whole string as one key-down event, so a field must handle its characters in turn,
    // including control characters such as Tab or Return at the end.
    void type(const char* characters, unsigned modifiers = 0)
    {
        Ref<NSString> text = NSString::stringWithUTF8String(characters);
        NSApp->sendEvent(*NSEvent::keyEvent(NSKeyDown, NSZeroPoint, modifiers, 0, window->windowNumber(), *text, *text, false, 0));
    }
    void click(NSView& view)
    {
        // Converting the middle of the view to a null view gives window coordinates, which makes
        // this work for views at any depth.
        NSPoint point = view.convertPointToView(NSMakePoint(NSMidX(view.bounds()), NSMidY(view.bounds())), nullptr);
        NSApp->sendEvent(*NSEvent::mouseEvent(NSLeftMouseDown, point, 0, 0, window->windowNumber(), 0, 1, 1));
        NSApp->sendEvent(*NSEvent::mouseEvent(NSLeftMouseUp, point, 0, 0, window->windowNumber(), 0, 1, 1));
    }

    ScriptedPanels* panels = nullptr;
    Ref<NSWindow> window;
    Ref<Target> target;
    std::vector<Ref<NSTextField>> fields;
};

} // namespace

TEST_F(NSControlsTest, TypingReplacesTheSelectedTextAndReturnSendsTheAction)
{
    // The click selects the whole "12", so the first typed character replaces it instead of being
    // added.
    click(*fields[0]);
    EXPECT_EQ(fields[0].get(), window->firstResponder());
    // Delete after the first character takes back only that one; keys that type nothing and
    // command keys leave the text alone.
    type("4");
    type("x\x7f");
    type("\xef\x9c\x80");
    type("q", NSCommandKeyMask);
    // The text goes "4", "4x", back to "4", then "45.5". No action is sent until Return ends the
    // editing.
    type("5.5");
    EXPECT_TRUE(target->log.empty());
    type("\r");
    EXPECT_EQ((std::vector<std::string> {"45.5"}), target->log);
    EXPECT_FLOAT_EQ(45.5f, fields[0]->floatValue());
}

TEST_F(NSControlsTest, TabEndsEditingAndMovesAlongTheKeyViewLoop)
{
    click(*fields[2]);
    type("7\t");
    EXPECT_EQ((std::vector<std::string> {"7"}), target->log);
    // From the last field Tab wraps to the first; Shift-Tab goes back.
    EXPECT_EQ(fields[0].get(), window->firstResponder());
    type("\t", NSShiftKeyMask);
    EXPECT_EQ(fields[2].get(), window->firstResponder());
    // From the last field, the first Tab wraps to fields[0] and the second passes over the
    // disabled fields[1], ending at fields[2] again.
    fields[1]->setEnabled(false);
    type("\t");
    type("\t");
    EXPECT_EQ(fields[2].get(), window->firstResponder());
}

TEST_F(NSControlsTest, ARefusedEndKeepsTheFieldEditing)
{
    target->allowEnd = false;
    fields[0]->setDelegate(target.get());
    click(*fields[0]);
    // Return would normally end editing and send the action. With the delegate refusing, neither
    // happens and the typed text stays open.
    type("9\r");
    EXPECT_TRUE(target->log.empty());
    EXPECT_TRUE(fields[0]->isEditing());
    fields[0]->setDelegate(nullptr);
}

TEST_F(NSControlsTest, AColorWellTakesTheColourChosenInTheSharedPanel)
{
    Ref<NSColorWell> well = make<NSColorWell>(NSMakeRect(150, 50, 50, 30));
    well->setTarget(target.get());
    well->setAction(SEL("take:"));
    well->setColor(NSColor::colorWithCalibratedWhiteAlpha(0.5f, 1));
    window->contentView()->addSubview(well);
    Ref<NSColorPanel> panel = NSColorPanel::sharedColorPanel();
    panel->setShowsAlpha(true);
    // Two answers for two clicks: half-transparent red first, then no colour, which stands for
    // Cancel.
    panels->answerColorPanel(PanelColor {1, 0, 0, 0.5f});
    panels->answerColorPanel(std::nullopt);
    click(*well);
    ASSERT_EQ(1u, panels->colorPanels().size());
    // The panel starts from the well's colour and offers alpha.
    EXPECT_FLOAT_EQ(0.5f, panels->colorPanels()[0].color.green);
    EXPECT_TRUE(panels->colorPanels()[0].showsAlpha);
    EXPECT_EQ(1u, target->log.size());
    EXPECT_FLOAT_EQ(1, well->color()->redComponent());
    EXPECT_FLOAT_EQ(0.5f, well->color()->alphaComponent());
    EXPECT_FALSE(well->isActive());
    EXPECT_EQ(nullptr, panel->activeWell());
    // Cancelled: nothing changes and no action goes out; a disabled well asks nothing.
    click(*well);
    EXPECT_EQ(1u, target->log.size());
    well->setEnabled(false);
    click(*well);
    // The cancelled click did open a second panel, while the click on the disabled well opened
    // none, so the count is 2 and not 3.
    EXPECT_EQ(2u, panels->colorPanels().size());
    // The panel is shared, so the alpha setting is put back for later tests.
    panel->setShowsAlpha(false);
}

TEST_F(NSControlsTest, ABoxPlacesItsContentInsideBorderTitleAndMargins)
{
    Ref<NSBox> box = make<NSBox>(NSMakeRect(0, 0, 200, 100));
    Ref<NSView> content = make<NSView>(NSZeroRect);
    box->setContentView(content);
    EXPECT_EQ(box.get(), content->superview());
    NSRect inner = content->frame();
    // The content is inset by 7 on both sides, giving a width of 186. Its height is below 86
    // because the title takes room as well.
    EXPECT_FLOAT_EQ(7, inner.origin.x);
    EXPECT_FLOAT_EQ(200 - 14, inner.size.width);
    EXPECT_LT(inner.size.height, 100 - 14);
    box->setBorderType(NSNoBorder);
    box->setTitlePosition(NSNoTitle);
    box->setContentViewMargins(NSZeroSize);
    EXPECT_TRUE(NSEqualRects(box->bounds(), content->frame()));
    // With border, title and margins gone the content fills the box, and it must keep doing so
    // when the box is resized.
    box->setFrameSize(NSMakeSize(300, 120));
    EXPECT_TRUE(NSEqualRects(box->bounds(), content->frame()));
}

TEST_F(NSControlsTest, ToolTipsComeFromTheCellUnderTheMouseThroughEnclosingViews)
{
    // A row of three cells (40 by 40 from x 10, y 20 in the box), the middle one without a tip.
    Ref<NSBox> box = make<NSBox>(NSMakeRect(150, 20, 140, 80));
    box->setBorderType(NSNoBorder);
    box->setTitlePosition(NSNoTitle);
    box->setContentViewMargins(NSZeroSize);
    // The box starts at (150, 20) and the matrix at (10, 20) inside it, so in the window the cells
    // span y 40 to 80 and begin at x 160, 200 and 240.
    Ref<NSMatrix> matrix = NSMatrix::matrixWithFrame(NSMakeRect(10, 20, 120, 40), NSRadioModeMatrix, make<NSButtonCell>(), 1, 3);
    matrix->setCellSize(NSMakeSize(40, 40));
    matrix->setToolTipForCell(*NSString::stringWithUTF8String("Fill/Stroke"), *matrix->cellAtRowColumn(0, 0));
    matrix->setToolTipForCell(*NSString::stringWithUTF8String("Autosizing"), *matrix->cellAtRowColumn(0, 2));
    box->contentView()->addSubview(matrix);
    window->contentView()->addSubview(box);
    struct Row {
        NSPoint point; // base coordinates
        const char* tip; // nullptr for none
    };
    // (165, 60) is in the first cell and (275, 45) in the third. (210, 60) is in the middle one
    // without a tip, (165, 90) is in the box above the matrix, and (40, 160) is over a text field.
    const Row rows[] = {
        {{165, 60}, "Fill/Stroke"}, {{275, 45}, "Autosizing"}, {{210, 60}, nullptr}, {{165, 90}, nullptr}, {{40, 160}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x << "," << row.point.y);
        Ref<NSString> tip = window->toolTipAtPoint(row.point);
        if (!row.tip) {
            EXPECT_FALSE(tip);
            continue;
        }
        ASSERT_TRUE(tip);
        EXPECT_EQ(row.tip, tip->UTF8String());
    }
}
