// The ancestry pop-up: holding the first cell of a pop-up matrix for more than 0.2 second shows
// the ancestors of the selected shape, and the release on one of them selects that level. The
// mouse goes through the kit's queue with time stamps of a clock the test moves, so holding and
// waiting need no real time.
#include "designer/tools/QLPopUpMatrix.h"

#include "tests/designer/tools/ToolsFixture.h"
#include "tests/support/ManualClock.h"

#include "designer/widgets/QLPathMatrix.h"

#include "engine/model/QLRect.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSRunLoop.h"

#include <string>
#include <vector>

namespace {

class ActionCounter final : public NSObject {
    QL_OBJECT(ActionCounter, NSObject)
public:
    static void setUpClass(Class& record) { record.addMethod("clicked:", &ActionCounter::clicked); }
    void clicked(NSObject*) { ++count; }
    int count = 0;

protected:
    ActionCounter() = default;
    ActionCounter(const ActionCounter&) = default;
};

constexpr float pathRowPitch = 39 + 15;

class QLPopUpMatrixTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        documentView();
        group = QLShape::shape();
        group->setBoundsInParentCoords(NSMakeRect(100, 100, 200, 200));
        view->mainShape()->addChild(group);
        inner = make<QLRect>();
        inner->setBoundsInParentCoords(NSMakeRect(10, 10, 40, 40));
        group->addChild(inner);
        view->superSelectShape(group.get());
        view->selectShape(inner.get());
        // A row of five cells, as the attributes inspector's page buttons.
        panel = make<NSPanel>(NSMakeRect(760, 500, 272, 60), NSTitledWindowMask, NSBackingStoreBuffered, false);
        matrix = make<QLPopUpMatrix>(NSMakeRect(6, 10, 260, 34), NSRadioModeMatrix, make<NSButtonCell>(), 1, 5);
        panel->contentView()->addSubview(matrix);
        counter = make<ActionCounter>();
        matrix->setTarget(counter.get());
        matrix->setAction(SEL("clicked:"));
        NSApp->addWindow(*panel);
        panel->orderFront();
    }

    void TearDown() override
    {
        panel->close();
        ToolsTest::TearDown();
    }

    // A point of the matrix (flipped) in the panel's coordinates.
    NSPoint inPanel(NSPoint point) const { return matrix->convertPointToView(point, nullptr); }
    NSPoint firstCell() const { return inPanel(NSMakePoint(26, 17)); }
    // The middle of a row of the popped-up ancestry, whose row of the current shape (c parents)
    // lies at the matrix's top-left corner; the mouse still belongs to the panel.
    NSPoint ancestryRow(int row, int current) const
    {
        NSPoint corner = inPanel(NSZeroPoint);
        return NSMakePoint(corner.x + 19.5f, corner.y + (current - row) * pathRowPitch - 19.5f);
    }

    void post(NSEventType type, NSPoint point, double time)
    {
        NSApp->postEvent(NSEvent::mouseEvent(type, point, 0, time, panel->windowNumber(), 0, 1, 1), false);
    }
    void dispatchAll()
    {
        while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true))
            NSApp->sendEvent(*event);
    }

    ManualClock clock;
    Ref<QLShape> group;
    Ref<QLRect> inner;
    Ref<NSPanel> panel;
    Ref<QLPopUpMatrix> matrix;
    Ref<ActionCounter> counter;
};

} // namespace

TEST_F(QLPopUpMatrixTest, HoldingTheFirstCellPopsUpTheAncestryAndTheReleaseChoosesALevel)
{
    double now = clock.now();
    post(NSLeftMouseDown, firstCell(), now);
    post(NSLeftMouseDragged, firstCell(), now + 0.3);
    post(NSLeftMouseDragged, ancestryRow(1, 2), now + 0.4);
    post(NSLeftMouseUp, ancestryRow(1, 2), now + 0.5);
    dispatchAll();
    EXPECT_EQ(0, counter->count);
    EXPECT_EQ(group.get(), view->selectedOrSuperSelectedShape());
    EXPECT_EQ(inner.get(), matrix->deepestShape());
    // From the group the rectangle is still on offer below it, and choosing it selects it.
    now = clock.now();
    post(NSLeftMouseDown, firstCell(), now);
    post(NSLeftMouseDragged, firstCell(), now + 0.25);
    post(NSLeftMouseUp, ancestryRow(2, 1), now + 0.3);
    dispatchAll();
    EXPECT_TRUE(view->isShapeSelected(*inner));
    EXPECT_EQ(0, counter->count);
}

TEST_F(QLPopUpMatrixTest, ShortPressesAndPressesThatLeaveTheFirstCellAreClicks)
{
    struct Case {
        const char* name;
        std::vector<std::pair<NSPoint, double>> dragsAndRelease;
        int selectedColumn;
    };
    const std::vector<Case> cases = {
        {"released after 0.2 second", {{firstCell(), 0.2}}, 0},
        {"held on another cell", {{inPanel(NSMakePoint(80, 17)), 0.1}, {inPanel(NSMakePoint(80, 17)), 0.6}}, 1},
        {"left the first cell and came back late", {{inPanel(NSMakePoint(80, 17)), 0.1}, {firstCell(), 0.25}, {firstCell(), 0.4}}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        counter->count = 0;
        double now = clock.now();
        post(NSLeftMouseDown, firstCell(), now);
        for (std::size_t index = 0; index + 1 < row.dragsAndRelease.size(); ++index)
            post(NSLeftMouseDragged, row.dragsAndRelease[index].first, now + row.dragsAndRelease[index].second);
        post(NSLeftMouseUp, row.dragsAndRelease.back().first, now + row.dragsAndRelease.back().second);
        dispatchAll();
        EXPECT_EQ(1, counter->count);
        EXPECT_EQ(row.selectedColumn, matrix->selectedColumn());
        EXPECT_TRUE(view->isShapeSelected(*inner));
    }
}

// Held still, the mouse gives no events: the wait times out and the pop-up comes anyway; the
// release comes later, into the ancestry.
TEST_F(QLPopUpMatrixTest, HeldStillTheWaitTimesOutAndTheAncestryPopsUp)
{
    double now = clock.now();
    Ref<NSEvent> release = NSEvent::mouseEvent(NSLeftMouseUp, ancestryRow(0, 2), 0, now + 1, panel->windowNumber(), 0, 1, 1);
    NSRunLoop::currentRunLoop()->addTimer(make<NSTimer>(1, [release](NSTimer&) { NSApp->postEvent(release, false); }, false),
                                          NSEventTrackingRunLoopMode);
    post(NSLeftMouseDown, firstCell(), now);
    dispatchAll();
    EXPECT_EQ(0, counter->count);
    EXPECT_EQ(view->mainShape(), view->selectedOrSuperSelectedShape());
}

TEST_F(QLPopUpMatrixTest, WithThePageSelectedNothingPopsUp)
{
    view->superSelectShape(nullptr);
    view->selectShapes(nullptr);
    ASSERT_EQ(0, view->selectedOrSuperSelectedShape()->parentCount());
    EXPECT_FALSE(matrix->pathMatrixForShape(*view->selectedOrSuperSelectedShape()));
    double now = clock.now();
    post(NSLeftMouseDown, firstCell(), now);
    post(NSLeftMouseDragged, firstCell(), now + 0.3);
    post(NSLeftMouseUp, firstCell(), now + 0.4);
    dispatchAll();
    // Held long enough: no click, and the page is the deepest shape shown from now on.
    EXPECT_EQ(0, counter->count);
    EXPECT_EQ(view->mainShape(), matrix->deepestShape());
    EXPECT_EQ(view->mainShape(), view->selectedOrSuperSelectedShape());
}

TEST_F(QLPopUpMatrixTest, TheAncestryShowsOneRowPerLevelThePageAtTheTop)
{
    Ref<QLPathMatrix> path = matrix->pathMatrixForShape(*inner);
    ASSERT_TRUE(path);
    EXPECT_EQ(3, path->numberOfRows());
    EXPECT_EQ(39, path->cellSize().width);
    EXPECT_EQ(39, path->cellSize().height);
    EXPECT_EQ(3 * 39 + 2 * 15, path->frame().size.height);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(path->cellAtRowColumn(row, 0)->image()) << "row " << row;
}

// The selection tool climbs only in the view it works on: when it works on none (another tool
// is current), climbing to the chosen level makes no progress and must stop.
TEST_F(QLPopUpMatrixTest, ClimbingStopsWhenTheSelectionToolChangesNothing)
{
    pickTool("QLRect");
    view->superSelectShape(group.get());
    view->selectShape(inner.get());
    ASSERT_EQ(2, view->selectedOrSuperSelectedShape()->parentCount());
    Ref<QLPathMatrix> path = matrix->pathMatrixForShape(*inner);
    path->selectCellAtRowColumn(0, 0);
    matrix->popSelection(path.get());
    EXPECT_TRUE(view->isShapeSelected(*inner));
}
