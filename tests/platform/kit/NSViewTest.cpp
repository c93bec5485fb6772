/*
 * Checks how views map coordinates, own their subviews and draw into a window. A recording view
 * stores the matrix and rectangle it sees while drawing, because no context is current once
 * display has returned. The tests first check the mapping without a window, then ownership and the
 * rules of the view tree. The last ones attach views to windows and check focus, clipping and what
 * happens when the window is gone.
 */
#include "platform/kit/NSView.h"

#include "tests/platform/kit/KitTestSupport.h"
#include "tests/support/TestSupport.h"

#include "platform/dps/DPSContext.h"
#include "platform/kit/NSWindow.h"

namespace {

// Remembers the matrix and the rectangle of each drawRect.
class RecordingView final : public NSView {
    QL_OBJECT(RecordingView, NSView)
protected:
    // The direction is fixed at construction, so a view can't change its mind about being flipped
    // between mapping and drawing.
    explicit RecordingView(NSRect frame, bool flipped = false) : NSView(frame), _flipped(flipped) {}
    RecordingView(const RecordingView&) = default;

public:
    bool isFlipped() const override { return _flipped; }
    // The current context is read here because focus is locked on this view only during the call.
    // The entries of matrices and rects with the same index belong to the same call.
    void drawRect(NSRect rect) override
    {
        DPSContext* context = DPSGetCurrentContext();
        matrices.push_back(context->currentmatrix());
        rects.push_back(rect);
        drewToScreen = context->isDrawingToScreen();
    }

    std::vector<DPSMatrix> matrices;
    std::vector<NSRect> rects;
    bool drewToScreen = false;

private:
    bool _flipped;
};

// Runs a point through the matrix and narrows the result to NSPoint's floats, so that it can be
// compared with a literal point.
NSPoint mapped(const DPSMatrix& matrix, NSPoint point)
{
    DPSPoint result = matrix.transformPoint({point.x, point.y});
    return NSMakePoint(static_cast<float>(result.x), static_cast<float>(result.y));
}

} // namespace

TEST(NSViewTest, FramesAndBoundsMapIntoTheSuperview)
{
    // The point is in the view's bounds coordinates, the expected one in its superview's.
    struct MappingCase {
        const char* name;
        NSRect frame;
        NSRect bounds;
        bool flipped;
        NSPoint point;
        NSPoint expected;
    };
    // With scaled bounds, 50 by 100 units fill a frame of 100 by 50, so x doubles and y halves:
    // (50, 100) lands on (100, 50). In a flipped view y counts down from the frame's top, 20 + 50
    // = 70, so y 0 gives 70 and y 50 gives 20.
    const MappingCase cases[] = {
        {"plain offset", {{10, 20}, {100, 50}}, {{0, 0}, {100, 50}}, false, {1, 2}, {11, 22}},
        {"bounds origin", {{10, 20}, {100, 50}}, {{5, 5}, {100, 50}}, false, {5, 5}, {10, 20}},
        {"bounds scale", {{0, 0}, {100, 50}}, {{0, 0}, {50, 100}}, false, {50, 100}, {100, 50}},
        {"flipped: top left", {{10, 20}, {100, 50}}, {{0, 0}, {100, 50}}, true, {0, 0}, {10, 70}},
        {"flipped: bottom", {{10, 20}, {100, 50}}, {{0, 0}, {100, 50}}, true, {0, 50}, {10, 20}},
    };
    for (const MappingCase& row : cases) {
        SCOPED_TRACE(row.name);
        Ref<RecordingView> view = make<RecordingView>(row.frame, row.flipped);
        view->setBounds(row.bounds);
        EXPECT_EQ(row.expected, mapped(view->transformToSuperview(), row.point));
    }
}

// Two flips cancel: inside the flipped outer view y stays 10 + 5 = 15. Leaving the outer view
// turns it over once, 200 - 15 = 185.
TEST(NSViewTest, FlippedViewInFlippedSuperviewKeepsItsDirection)
{
    Ref<RecordingView> outer = make<RecordingView>(NSMakeRect(0, 0, 200, 200), true);
    Ref<RecordingView> inner = make<RecordingView>(NSMakeRect(10, 10, 50, 50), true);
    outer->addSubview(inner);
    EXPECT_EQ(NSMakePoint(10, 15), mapped(inner->transformToSuperview(), NSMakePoint(0, 5)));
    // Through the outer view, whose top is the window's y = 200.
    EXPECT_EQ(NSMakePoint(10, 185), inner->convertPointToView(NSMakePoint(0, 5), nullptr));
    // The way back from the outer view must undo the first mapping exactly.
    EXPECT_EQ(NSMakePoint(0, 5), inner->convertPointFromView(NSMakePoint(10, 15), outer.get()));
}

// Bounds of 50 over a frame of 100 are half a unit per point. A frame of 200 by 100 must then show
// 100 by 50 units, so the bounds grow with the frame.
TEST(NSViewTest, FrameSizeChangesKeepTheScale)
{
    Ref<NSView> view = make<RecordingView>(NSMakeRect(0, 0, 100, 100));
    view->setBoundsSize(NSMakeSize(50, 50));
    view->setFrameSize(NSMakeSize(200, 100));
    EXPECT_EQ(NSMakeSize(100, 50), view->bounds().size);
}

TEST(NSViewTest, SubviewsAreOwnedOnceAndNeverTheirOwnAncestor)
{
    Ref<NSView> parent = make<RecordingView>(NSMakeRect(0, 0, 100, 100));
    Ref<NSView> child = make<RecordingView>(NSMakeRect(0, 0, 10, 10));
    Ref<NSView> other = make<RecordingView>(NSMakeRect(0, 0, 100, 100));
    parent->addSubview(child);
    // Adding a view that already has a superview moves it; the old parent must let go of it.
    other->addSubview(child);
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_EQ(other.get(), child->superview());
    EXPECT_EQ(other.get(), child->nextResponder());
    // The other view is the child's superview at this point, so taking it in as a subview would
    // close a loop.
    EXPECT_RAISES(child->addSubview(other), NSInvalidArgumentException);
    child->removeFromSuperview();
    // The test's own reference keeps the child alive, so it can still be asked after leaving the
    // tree.
    EXPECT_EQ(nullptr, child->superview());
}

TEST(NSViewTest, DisplayDrawsTheHierarchyIntoTheWindow)
{
    Ref<NSWindow> window = make<NSWindow>(NSMakeRect(0, 0, 300, 200), NSBorderlessWindowMask, NSBackingStoreNonretained, false);
    Ref<RecordingView> content = make<RecordingView>(NSMakeRect(0, 0, 1, 1));
    Ref<RecordingView> inside = make<RecordingView>(NSMakeRect(100, 50, 40, 40));
    Ref<RecordingView> elsewhere = make<RecordingView>(NSMakeRect(250, 150, 40, 40));
    content->addSubview(inside);
    content->addSubview(elsewhere);
    window->setContentView(content);
    // The content view was made one point square; the window gives it its own size.
    EXPECT_EQ(NSMakeRect(0, 0, 300, 200), content->frame());
    EXPECT_EQ(window.get(), inside->window());

    // The rectangle ends at (200, 100). It covers the view at (100, 50) and misses the one at
    // (250, 150), which must not be asked to draw.
    content->displayRect(NSMakeRect(0, 0, 200, 100));
    ASSERT_EQ(1u, content->rects.size());
    ASSERT_EQ(1u, inside->rects.size());
    EXPECT_TRUE(elsewhere->rects.empty());
    EXPECT_TRUE(content->drewToScreen);
    // While drawing, the view's own origin maps to its place in the window.
    EXPECT_EQ(NSMakePoint(100, 50), mapped(inside->matrices[0], NSZeroPoint));
    // The rectangle arrives in the view's own coordinates and cut to its bounds, so all of it
    // here.
    EXPECT_EQ(NSMakeRect(0, 0, 40, 40), inside->rects[0]);
    // The window's context is back as it was.
    EXPECT_EQ(0u, window->graphicsContext().graphicsStateDepth());
    EXPECT_EQ(nullptr, DPSGetCurrentContext());
}

TEST(NSViewTest, LockFocusMakesTheWindowContextCurrent)
{
    // The window is deferred and never ordered in, yet locking focus must still find its context.
    Ref<NSWindow> window = make<NSWindow>(NSMakeRect(0, 0, 100, 100), NSTitledWindowMask, NSBackingStoreBuffered, true);
    Ref<NSView> view = make<RecordingView>(NSMakeRect(0, 0, 10, 10));
    // There is no window above the view yet, so there is no context to draw into.
    EXPECT_RAISES(view->lockFocus(), NSInternalInconsistencyException);
    Ref<NSView> content = make<RecordingView>(NSZeroRect);
    window->setContentView(content);
    content->addSubview(view);
    view->setFrameOrigin(NSMakePoint(20, 30));
    view->lockFocus();
    EXPECT_EQ(&window->graphicsContext(), DPSGetCurrentContext());
    // The view was moved after it was added, and the matrix must use the new origin.
    EXPECT_EQ(NSMakePoint(20, 30), mapped(DPSGetCurrentContext()->currentmatrix(), NSZeroPoint));
    // Only the view that holds the focus may give it up. The refused call must leave the lock as
    // it was, since the next line releases it.
    EXPECT_RAISES(content->unlockFocus(), NSInternalInconsistencyException);
    view->unlockFocus();
    EXPECT_EQ(nullptr, DPSGetCurrentContext());
}

TEST(NSViewTest, ViewsOutsideAWindowDoNotDraw)
{
    Ref<RecordingView> view = make<RecordingView>(NSMakeRect(0, 0, 10, 10));
    // Display without a window does nothing, while lockFocus raises.
    view->display();
    EXPECT_TRUE(view->rects.empty());
    Ref<NSWindow> window = make<NSWindow>(NSMakeRect(0, 0, 10, 10), NSBorderlessWindowMask, NSBackingStoreRetained, false);
    window->setContentView(view);
    // Drops the window while the test still holds its content view. The view must then report no
    // window and not keep a stale pointer.
    window = nullptr;
    EXPECT_EQ(nullptr, view->window());
    view->display();
    EXPECT_TRUE(view->rects.empty());
}
