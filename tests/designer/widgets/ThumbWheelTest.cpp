// The thumb wheel: its value model, tracking by the distance dragged (sent through the kit's
// event queue), its ridges, the shared radial background and the wash of a disabled wheel.
#include "designer/widgets/ThumbWheel.h"

#include "tests/designer/DesignerFixture.h"

#include "platform/dps/DPSContext.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSWindow.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

// Keeps the rectangles painted, with the colour and alpha they were painted in.
class FillRecorder final : public DPSContext {
    QL_OBJECT(FillRecorder, DPSContext)
public:
    // One filled rectangle together with the drawing state it was filled in; alpha is kept because
    // the wash of a disabled wheel is told from other white fills by it.
    struct Fill {
        NSRect rect;
        DPSColor color;
        float alpha;
    };
    std::vector<Fill> fills;
    int strokes = 0;
    bool isDrawingToScreen() const override { return true; }

protected:
    FillRecorder() = default;
    FillRecorder(const FillRecorder&) = delete;
    void backendGsave() override {}
    void backendGrestore() override {}
    void backendConcat(const DPSMatrix&) override {}
    void backendSetLineWidth(float) override {}
    void backendSetColor(const DPSColor&) override {}
    void backendSetAlpha(float) override {}
    void backendSelectFont(const std::string&, float) override {}
    void backendNewpath() override {}
    void backendMoveto(DPSPoint) override {}
    void backendLineto(DPSPoint) override {}
    void backendRlineto(DPSPoint) override {}
    void backendCurveto(DPSPoint, DPSPoint, DPSPoint) override {}
    void backendClosepath() override {}
    // The comparison adds 1 for a stroke and 0 for other paint operations, so a filled path leaves
    // the count as it is.
    void backendPaint(DPSPaintOperation operation) override { strokes += operation == DPSPaintOperation::Stroke; }
    void backendClip(DPSWindingRule) override {}
    void backendInitclip() override {}
    // Colour and alpha are taken from the graphics state at the moment of the fill, so the empty
    // setters above lose nothing and later colour changes do not alter what was kept.
    void backendFillRect(NSRect rect) override { fills.push_back({rect, graphicsState().color, graphicsState().alpha}); }
    void backendShow(std::string_view) override {}
    void backendDrawBitmap(NSRect, const DPSBitmap&) override {}
    void backendDrawEncapsulatedPostScript(NSRect, NSRect, std::string_view) override {}
};

class ThumbWheelTest : public DesignerTest {
protected:
    // A test that did not call wheelInWindow has no window to close. The window goes before the
    // base class takes down what it set up.
    void TearDown() override
    {
        if (window)
            window->close();
        window = nullptr;
        DesignerTest::TearDown();
    }

    // A horizontal wheel 100 wide at the window's origin, so window and wheel points agree.
    Ref<ThumbWheel> wheelInWindow()
    {
        // Kept in the member because drag() needs the window's number for its events. Another call
        // replaces the window, so a test that calls this in a loop closes the old one itself.
        window = make<NSWindow>(NSMakeRect(100, 100, 200, 100), NSTitledWindowMask, NSBackingStoreBuffered, false);
        Ref<ThumbWheel> wheel = make<ThumbWheel>(NSMakeRect(0, 0, 100, 20));
        window->contentView()->addSubview(wheel);
        // The events carry the window only as a number, so the application has to know the window
        // before they are sent.
        NSApp->addWindow(*window);
        window->makeKeyAndOrderFront();
        return wheel;
    }

    // Posts a press at the first x, a drag to each later x and a release at the last x, and only
    // then dispatches them. Code that takes further events from the queue while it handles the
    // press therefore finds the whole gesture waiting. For {50, 60, 75} that is a press at 50,
    // drags to 60 and 75, and a release at 75. xs must hold at least one value, since front() and
    // back() are read.
    void drag(std::vector<float> xs, unsigned modifiers = 0)
    {
        auto post = [&](NSEventType type, float x) {
            // y = 10 is half the height of the wheel. The final false puts the event at the end of
            // the queue, which keeps press, drags and release in order.
            NSApp->postEvent(NSEvent::mouseEvent(type, NSMakePoint(x, 10), modifiers, NSEvent::currentTimestamp(),
                                                 window->windowNumber(), 0, 1, 1),
                             false);
        };
        post(NSLeftMouseDown, xs.front());
        for (std::size_t index = 1; index < xs.size(); ++index)
            post(NSLeftMouseDragged, xs[index]);
        post(NSLeftMouseUp, xs.back());
        // Whatever the handling of the press left in the queue is sent on too; the loop ends when
        // the queue yields a null event.
        while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true))
            NSApp->sendEvent(*event);
    }

    Ref<NSWindow> window;
};

// Counts the actions the wheel sends.
class ActionCounter final : public NSObject {
    QL_OBJECT(ActionCounter, NSObject)
public:
    // Registers the method under the selector that the test sets as the wheel's action; the wheel
    // finds it by that name.
    static void setUpClass(Class& record) { record.addMethod("wheelMoved:", &ActionCounter::wheelMoved); }
    void wheelMoved(NSObject*) { ++count; }
    int count = 0;

protected:
    ActionCounter() = default;
    ActionCounter(const ActionCounter&) = default;
};

} // namespace

TEST_F(ThumbWheelTest, ANewWheel)
{
    Ref<ThumbWheel> wheel = make<ThumbWheel>(NSMakeRect(0, 0, 100, 20));
    EXPECT_TRUE(wheel->isHorizontal());
    EXPECT_TRUE(wheel->isLinear());
    EXPECT_TRUE(wheel->isUnbounded());
    // The visible range of 2 over a wheel 100 wide makes 0.02 for each point dragged, which the
    // dragging tests below rely on. The absolute limits are wider, and a new wheel does not
    // enforce them because it is unbounded.
    EXPECT_EQ(-1, wheel->visibleMin());
    EXPECT_EQ(1, wheel->visibleMax());
    EXPECT_EQ(-2, wheel->absoluteMin());
    EXPECT_EQ(2, wheel->absoluteMax());
    EXPECT_EQ(10, wheel->dashInterval());
    EXPECT_TRUE(wheel->showMainDash());
    EXPECT_TRUE(wheel->color()->isEqual(NSColor::lightGrayColor().get()));
}

TEST_F(ThumbWheelTest, ValuesOutsideTheLimitsAreClampedWrappedOrKept)
{
    struct Row {
        int mode;
        float min, max, value, expected;
    };
    // Wrapping moves the value by whole spans of max - min, here 4: 2.5 - 4 = -1.5, -2.5 + 4 =
    // 1.5, and 10.5 needs three spans, 10.5 - 12 = -1.5. A value already within the limits, such
    // as 1, is left alone.
    const Row rows[] = {
        {TWCell::TWBounded, -2, 2, 5, 2},
        {TWCell::TWBounded, -2, 2, -7, -2},
        {TWCell::TWWrapped, -2, 2, 2.5f, -1.5f},
        {TWCell::TWWrapped, -2, 2, -2.5f, 1.5f},
        // More than a whole turn past the limit.
        {TWCell::TWWrapped, -2, 2, 10.5f, -1.5f},
        {TWCell::TWUnbounded, -2, 2, 5, 5},
        {TWCell::TWWrapped, -2, 2, 1, 1},
        // Limits that enclose nothing wrap nowhere: the value stays at them.
        {TWCell::TWWrapped, 3, 3, 7, 3},
        {TWCell::TWWrapped, 3, 3, -7, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " value " << row.value);
        Ref<ThumbWheel> wheel = make<ThumbWheel>(NSMakeRect(0, 0, 100, 20));
        wheel->setAbsoluteMode(row.mode);
        wheel->setAbsoluteMin(row.min);
        wheel->setAbsoluteMax(row.max);
        // The value is set last so that it meets the final mode and limits. In the rows with 3 and
        // 3 the minimum lies above the default maximum of 2 until setAbsoluteMax has run.
        wheel->setFloatValue(row.value);
        EXPECT_NEAR(row.expected, wheel->floatValue(), 1e-5);
    }
}

TEST_F(ThumbWheelTest, TheRelativeValueIsTheLastChange)
{
    Ref<ThumbWheel> wheel = make<ThumbWheel>(NSMakeRect(0, 0, 100, 20));
    wheel->setFloatValue(1);
    // 3.5 is above the default absolute maximum of 2 but is kept, as a new wheel is unbounded; the
    // change is 3.5 - 1 = 2.5, whose integer form is 2.
    wheel->setFloatValue(3.5f);
    EXPECT_FLOAT_EQ(2.5f, wheel->relativeFloatValue());
    EXPECT_EQ(2, wheel->relativeIntValue());
    wheel->resetRelativeValue();
    EXPECT_FLOAT_EQ(0, wheel->relativeFloatValue());
}

TEST_F(ThumbWheelTest, DraggingChangesTheValueByTheDistanceDragged)
{
    struct Row {
        int displayMode;
        unsigned modifiers;
        float expected;
    };
    // 25 of 100 points across a visible range of 2 make 0.5, and the alternate key cuts that to a
    // tenth. On the radial wheel the pointer ends 25 points from the middle with a radius of 50,
    // so x = 0.5: 0.5 + 0.5 * 0.5 * 0.5 / 6 = 0.5208 radians, times 2 / pi, gives 0.3316. The
    // exact angle, 0.5236, would give 0.3333, which the tolerance of 1e-4 refuses.
    const Row rows[] = {
        {TWCell::TWLinear, 0, 0.5f},
        {TWCell::TWLinear, NSAlternateKeyMask, 0.05f},
        // Half a radius from the middle of the cylinder turns it by arccos's first terms.
        {TWCell::TWRadial, 0, 0.3316f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.displayMode << " modifiers " << row.modifiers);
        Ref<ThumbWheel> wheel = wheelInWindow();
        wheel->setDisplayMode(row.displayMode);
        // Starting at 1 shows that the drag adds to the old value instead of setting the value
        // under the pointer. The linear result, 1.5, may pass the visible maximum.
        wheel->setFloatValue(1);
        drag({50, 60, 75}, row.modifiers);
        EXPECT_NEAR(1 + row.expected, wheel->floatValue(), 1e-4);
        // The next round puts a new window into the member, and TearDown closes only the one it
        // finds there.
        window->close();
    }
}

TEST_F(ThumbWheelTest, TheActionGoesOutOnPressEveryDragAndRelease)
{
    Ref<ThumbWheel> wheel = wheelInWindow();
    Ref<ActionCounter> counter = make<ActionCounter>();
    wheel->setTarget(counter.get());
    wheel->setAction(SEL("wheelMoved:"));
    drag({50, 55, 60, 65});
    // One for the press at 50, three for the drags to 55, 60 and 65, and one for the release,
    // although the release is at the same place as the last drag.
    EXPECT_EQ(5, counter->count);
}

TEST_F(ThumbWheelTest, ABoundedWheelAtItsLimitStaysWhileThePointerIsBeyondIt)
{
    Ref<ThumbWheel> wheel = wheelInWindow();
    wheel->setBounded();
    // The visible range is now -1 to 3, so a point is worth 0.04 and the value 2 lies at (2 + 1) /
    // 4 * 100 = 75. The absolute maximum is still the default 2, so the wheel starts at its limit.
    wheel->setVisibleMax(3);
    wheel->setFloatValue(2);
    // The pointer shows 2 at x = 75: dragging back beyond it leaves the wheel at its limit...
    drag({95, 85});
    EXPECT_FLOAT_EQ(2, wheel->floatValue());
    // ...and a drag back within the limit moves it down by the distance.
    drag({70, 60});
    // Ten points to the left at 0.04 each take 0.4 from 2.
    EXPECT_NEAR(1.6f, wheel->floatValue(), 1e-5);
}

TEST_F(ThumbWheelTest, SnapBackReturnsOnRelease)
{
    Ref<ThumbWheel> wheel = wheelInWindow();
    wheel->setSnapsBack(true);
    wheel->setSnapBackValue(0.25f);
    // Without snapping back this drag would add 40 * 0.02 = 0.8. The release puts the set value in
    // its place and leaves a relative value of 0, so the jump back does not show as a change.
    drag({50, 90});
    EXPECT_FLOAT_EQ(0.25f, wheel->floatValue());
    EXPECT_FLOAT_EQ(0, wheel->relativeFloatValue());
}

TEST_F(ThumbWheelTest, RidgesAlternateAndTheMainRidgeCrossesTheWheel)
{
    Ref<TWCell> cell = make<TWCell>();
    cell->setFloatValue(0);
    // Value 0 of -1..1 lies at 50 of 100: ridges every 10 from 0, long ones at multiples of 20.
    ThumbWheelDashes dashes = cell->thumbWheelDashesForRect(NSMakeRect(0, 0, 100, 16));
    ASSERT_EQ(10u, dashes.ridgeCount());
    for (std::size_t ridge = 0; ridge < dashes.ridgeCount(); ++ridge) {
        // Each ridge takes four floats: x and y of its start, then x and y of its end. Equal x
        // values make the line upright.
        const float* line = &dashes.coordinates[ridge * 4];
        SCOPED_TRACE(testing::Message() << "ridge at " << line[0]);
        EXPECT_EQ(line[0], line[2]);
        EXPECT_EQ(0, line[1]);
        // The main ridge at 50 has the full height of 16. It has to be tested first, since 50 also
        // leaves 10 when divided by 20. The ridges at 10, 30, 70 and 90 end at 8, those at 0, 20,
        // 40, 60 and 80 at 4.
        float expectedEnd = line[0] == 50 ? 16 : static_cast<int>(line[0]) % 20 == 10 ? 8 : 4;
        EXPECT_EQ(expectedEnd, line[3]);
    }
    EXPECT_EQ((std::vector<unsigned char> {1, 3}), std::vector<unsigned char>(dashes.operators.begin(), dashes.operators.begin() + 2));
}

TEST_F(ThumbWheelTest, ADashIntervalTooSmallStillEnds)
{
    for (int mode : {TWCell::TWLinear, TWCell::TWRadial}) {
        SCOPED_TRACE(mode);
        Ref<TWCell> cell = make<TWCell>();
        cell->setDisplayMode(mode);
        cell->setDashInterval(0.5f);
        // An interval of 0.5 is kept as 0, with which a loop stepping by the interval would not
        // advance. Both display modes must still give some ridges and no more than 181.
        EXPECT_EQ(0, cell->dashInterval());
        ThumbWheelDashes dashes = cell->thumbWheelDashesForRect(NSMakeRect(0, 0, 100, 16));
        EXPECT_GT(dashes.ridgeCount(), 0u);
        EXPECT_LE(dashes.ridgeCount(), 181u);
    }
}

TEST_F(ThumbWheelTest, EqualRadialWheelsShareOneBackground)
{
    Ref<FillRecorder> context = make<FillRecorder>();
    DPSContext::CurrentScope focus(*context);
    // Draws the wheel once, because the cell has a background image only after drawing; that needs
    // the recorder as current context.
    auto radial = [](NSColor& color) {
        Ref<ThumbWheel> wheel = make<ThumbWheel>(NSMakeRect(0, 0, 80, 18));
        wheel->setRadial();
        wheel->setColor(Ref<NSColor>(&color));
        wheel->drawRect(wheel->bounds());
        return wheel;
    };
    Ref<NSColor> blue = NSColor::colorWithCalibratedRedGreenBlueAlpha(0.2f, 0.4f, 0.8f, 1);
    Ref<ThumbWheel> first = radial(*blue);
    Ref<ThumbWheel> second = radial(*blue);
    Ref<ThumbWheel> other = radial(*NSColor::lightGrayColor());
    ASSERT_TRUE(first->wheelCell().backgroundImage());
    // The pointers are compared: two wheels alike in direction, size and colour hold the same
    // image object, not equal copies.
    EXPECT_EQ(first->wheelCell().backgroundImage(), second->wheelCell().backgroundImage());
    EXPECT_NE(first->wheelCell().backgroundImage(), other->wheelCell().backgroundImage());
    // The name spells out direction, size and the colour components scaled to 255: 0.2 * 255 = 51,
    // 0.4 * 255 = 102, 0.8 * 255 = 204.
    EXPECT_TRUE(first->wheelCell().backgroundImage()->name()->isEqualToString("Horizontal_80x18_Red51_Green102_Blue204"));
    // A new direction draws a background of its own.
    first->setDirection(TWCell::TWVertical);
    // The image is gone as soon as the direction changes; nothing is drawn between the two calls.
    EXPECT_FALSE(first->wheelCell().backgroundImage());
}

TEST_F(ThumbWheelTest, ADisabledWheelIsWashedWithHalfWhite)
{
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        Ref<FillRecorder> context = make<FillRecorder>();
        DPSContext::CurrentScope focus(*context);
        Ref<ThumbWheel> wheel = make<ThumbWheel>(NSMakeRect(0, 0, 100, 20));
        wheel->setEnabled(enabled);
        wheel->drawRect(wheel->bounds());
        // Shows that the wheel was drawn in both rounds; otherwise a missing wash on the enabled
        // wheel would prove nothing.
        EXPECT_GT(context->strokes, 0);
        ASSERT_FALSE(context->fills.empty());
        const FillRecorder::Fill& last = context->fills.back();
        // The wash covers the 100 x 20 wheel less 2 points on each side, 96 x 16, and must be the
        // last fill so that it lies over the others.
        bool washed = NSEqualRects(last.rect, NSMakeRect(2, 2, 96, 16)) && last.alpha == 0.5f &&
                      last.color == DPSColor::gray(1);
        EXPECT_EQ(!enabled, washed);
    }
}
