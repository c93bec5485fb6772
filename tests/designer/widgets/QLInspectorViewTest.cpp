/*
 * Checks a view that shows one of several inspectors held in numbered slots. A slot is filled with
 * a view, a window, an object that answers a view, a class name or null, and the tests look at
 * what ends up in contentView(). Slot 0 is shown as soon as it is filled, while later slots wait
 * until they are selected. The fixture places the view in a panel, because showing a slot can also
 * retitle the window around it, and counts the switch notifications the view posts.
 */
#include "designer/widgets/QLInspectorView.h"

#include "tests/designer/DesignerFixture.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPanel.h"

namespace {

// An inspector made by class name: it counts how often it is made and refreshed.
class CountingInspector final : public NSObject {
    QL_OBJECT(CountingInspector, NSObject)
protected:
    CountingInspector() { ++made; }
    CountingInspector(const CountingInspector&) = default;

public:
    // The inspector is made from a name and handled as a plain NSObject, so its methods have to be
    // reachable by selector.
    static void setUpClass(Class& record)
    {
        record.addMethod("inspectorForInspectorView:", &CountingInspector::inspectorForInspectorView);
        record.addMethod("resetInspector:", &CountingInspector::resetInspector);
        record.addMethod("inspectorWindowTitle", &CountingInspector::inspectorWindowTitle);
    }
    Ref<NSObject> inspectorForInspectorView(NSObject*)
    {
        // Made on the first request and kept, so that later requests answer the same view and a
        // test can compare it with contentView().
        if (!view)
            view = make<NSView>(NSMakeRect(0, 0, 10, 10));
        return view;
    }
    void resetInspector(NSObject*) { ++resets; }
    Ref<NSString> inspectorWindowTitle() const { return NSString::stringWithUTF8String("Counting Inspector"); }

    // Shared by all instances and not set back between tests, so a test compares it with the value
    // read at its start.
    static inline int made = 0;
    Ref<NSView> view;
    int resets = 0;
};

// An object that answers a view that is no view.
class BrokenInspector final : public NSObject {
    QL_OBJECT(BrokenInspector, NSObject)
protected:
    BrokenInspector() = default;
    BrokenInspector(const BrokenInspector&) = default;

public:
    // Only the view selector is registered, so this also stands for an inspector that has neither
    // a reset nor a window title.
    static void setUpClass(Class& record) { record.addMethod("inspectorForInspectorView:", &BrokenInspector::answer); }
    Ref<NSObject> answer(NSObject*) { return NSString::stringWithUTF8String("not a view"); }
};

class QLInspectorViewTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        // A class name slot finds its class by text alone, so the class is registered before any
        // test names it.
        Class::registerClass(CountingInspector::staticClass());
        panel = make<NSPanel>(NSMakeRect(0, 0, 200, 300), NSTitledWindowMask, NSBackingStoreBuffered, true);
        view = make<QLInspectorView>(NSMakeRect(0, 0, 200, 300));
        panel->contentView()->addSubview(view);
        // Passing the view as the object limits the count to its own notifications; another
        // inspector view would not add to it.
        NSNotificationCenter::defaultCenter()->addObserver(
            this, [this](NSNotification&) { ++switches; }, NSString::stringWithUTF8String(QLInspectorViewSwitchedNotification).get(),
            view.get());
    }
    void TearDown() override
    {
        // The observer captures this. Left registered, it could be called after the fixture is
        // gone.
        NSNotificationCenter::defaultCenter()->removeObserver(this);
        DesignerTest::TearDown();
    }
    Ref<NSString> text(const char* utf8) { return NSString::stringWithUTF8String(utf8); }
    // The title of the button the view shows, or "" when it shows something else.
    std::string shownButtonTitle()
    {
        auto button = ref_cast<NSButton>(view->contentView());
        return button ? button->title()->UTF8String() : "";
    }

    Ref<NSPanel> panel;
    Ref<QLInspectorView> view;
    int switches = 0;
};

} // namespace

TEST_F(QLInspectorViewTest, AClassNameSlotIsMadeOnceWhenFirstShown)
{
    int madeBefore = CountingInspector::made;
    // An unknown name is accepted without an exception. As slot 0 is shown at once, the fallback
    // button appears right away.
    view->setInspectorAtIndex(text("NoSuchInspectorClass"), 0);
    view->setInspectorAtIndex(text("CountingInspector"), 1);
    EXPECT_EQ("No Inspector Available", shownButtonTitle());
    // Slot 1 holds just the name so far; the object is made when the slot is first selected.
    EXPECT_EQ(madeBefore, CountingInspector::made);
    view->selectInspectorAtIndex(1);
    // Selecting the slot already shown is no switch: one notification and one new object are
    // expected for both calls, and two resets for these calls and reset() together.
    view->selectInspectorAtIndex(1);
    view->reset();
    EXPECT_EQ(1, switches);
    EXPECT_EQ(madeBefore + 1, CountingInspector::made);
    auto inspector = ref_cast<CountingInspector>(view->inspectorAtIndex(1));
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->view, view->contentView());
    EXPECT_EQ(2, inspector->resets);
    EXPECT_EQ("Counting Inspector", panel->title()->UTF8String());
    // The unknown name left the no-inspector view in its slot.
    view->selectInspectorAtIndex(0);
    EXPECT_EQ("No Inspector Available", shownButtonTitle());
    EXPECT_EQ(view->noInspectorAvailableView(), view->inspectorAtIndex(0));
}

TEST_F(QLInspectorViewTest, SlotsAreFilledInOrder)
{
    // A null inspector still takes its slot. With slot 0 filled, index 1 is the next one allowed,
    // and index 2 would leave a gap.
    view->setInspectorAtIndex(nullptr, 0);
    try {
        view->setInspectorAtIndex(make<NSView>(NSZeroRect), 2);
        ADD_FAILURE() << "a slot beyond the next one was taken";
    } catch (const NSException& exception) {
        EXPECT_NE(std::string::npos, exception.reason().find("Inspector slot 2"));
    }
    EXPECT_EQ(1u, view->inspectors()->count());
    // Past the last slot the view answers the no-inspector view.
    EXPECT_EQ(view->noInspectorAvailableView(), view->inspectorAtIndex(5));
}

TEST_F(QLInspectorViewTest, AWindowSlotShowsItsContentViewAndKeepsIt)
{
    Ref<NSPanel> source = make<NSPanel>(NSMakeRect(0, 0, 100, 100), NSTitledWindowMask, NSBackingStoreBuffered, true);
    // Fetched while the view still belongs to the source window; filling slot 0 moves it into the
    // inspector's panel.
    Ref<NSView> content = source->contentView();
    view->setInspectorAtIndex(source, 0);
    EXPECT_EQ(content, view->contentView());
    EXPECT_EQ(content, view->inspectorAtIndex(0));
    // The window may go: the view stays in the inspector's panel.
    source = nullptr;
    EXPECT_EQ(panel.get(), content->window());
}

TEST_F(QLInspectorViewTest, AnInspectorThatGivesNoViewShowsNoInspectorAvailable)
{
    // An ordinary view in slot 0 ensures that the fallback seen below comes from selecting slot 1.
    view->setInspectorAtIndex(make<NSView>(NSZeroRect), 0);
    view->setInspectorAtIndex(make<BrokenInspector>(), 1);
    view->selectInspectorAtIndex(1);
    EXPECT_EQ("No Inspector Available", shownButtonTitle());
    Ref<NSButton> button = view->noInspectorAvailableView();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(NSEqualRects(view->bounds(), button->frame()));
}

TEST_F(QLInspectorViewTest, SelectingControlsFollowTheShownSlot)
{
    Ref<NSButtonCell> prototype = NSButtonCell::buttonCellWithTitle(*text(""));
    Ref<NSMatrix> matrix = NSMatrix::matrixWithFrame(NSMakeRect(0, 0, 60, 20), NSRadioModeMatrix, prototype, 1, 3);
    // The tag, not the column, ties a cell to a slot, so each cell gets the index of the slot it
    // selects.
    for (int column = 0; column < 3; ++column)
        matrix->cellAtRowColumn(0, column)->setTag(column);
    view->setSelectingMatrix(matrix);
    Ref<NSButton> button = NSButton::buttonWithTitle(NSZeroRect, *text("Undo"), SEL(), nullptr);
    // This button stands for slot 2 alone: it is on while that slot is shown and off for the
    // others.
    button->setTag(2);
    view->setSelectingButton(button);
    // Four slots against three cells, so that slot 3 has no matching cell.
    for (int index = 0; index < 4; ++index)
        view->setInspectorAtIndex(make<NSView>(NSZeroRect), index);
    view->selectInspectorAtIndex(2);
    EXPECT_EQ(2, matrix->selectedColumn());
    EXPECT_EQ(NSOnState, button->state());
    // No cell has tag 3: the matrix shows no selection.
    view->selectInspectorAtIndex(3);
    EXPECT_EQ(nullptr, matrix->selectedCell());
    EXPECT_EQ(NSOffState, button->state());
    // Selecting a cell in code sends no action, so the next line makes the call that a user's
    // click would cause.
    matrix->selectCellAtRowColumn(0, 1);
    view->takeSelectedInspectorIndexFromMatrix(matrix.get());
    EXPECT_EQ(1, view->selectedInspectorIndex());
    EXPECT_EQ(view->inspectorAtIndex(1), view->contentView());
}

TEST_F(QLInspectorViewTest, ALowerInspectorStaysAtTheTopAsLaidOutAndATallerOneFillsTheBox)
{
    // A page laid out 120 high with a control near its top edge.
    Ref<NSView> low = make<NSView>(NSMakeRect(0, 0, 180, 120));
    Ref<NSButton> control = NSButton::buttonWithTitle(NSMakeRect(10, 96, 80, 20), *text("Top"), SEL(), nullptr);
    low->addSubview(control);
    Ref<NSView> tall = make<NSView>(NSMakeRect(0, 0, 200, 400));
    view->setInspectorAtIndex(low, 0);
    view->setInspectorAtIndex(tall, 1);
    // The page keeps its height of 120, is widened from 180 to the box's 200 and sits at the top:
    // y is 300 - 120 = 180.
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 180, 200, 120), low->frame()));
    // The control's top edge is at 96 + 20 = 116 in a page 120 high, so 4 points below the page's
    // top. That distance must survive the move: 300 - 4 = 296.
    EXPECT_FLOAT_EQ(NSHeight(view->bounds()) - 4, NSMaxY(control->convertRectToView(control->bounds(), view.get())));
    view->selectInspectorAtIndex(1);
    // The page 400 high is brought down to the box's 300 and does not stick out.
    EXPECT_TRUE(NSEqualRects(view->bounds(), tall->frame()));
    // The box grows: the low page moves with its top edge.
    view->selectInspectorAtIndex(0);
    view->setFrameSize(NSMakeSize(200, 340));
    // The height stays 120 and y follows the new top: 340 - 120 = 220.
    EXPECT_TRUE(NSEqualRects(NSMakeRect(0, 220, 200, 120), low->frame()));
}
