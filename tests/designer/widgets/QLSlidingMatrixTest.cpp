// Sliding matrices and browsers: a row pressed and moved 4 points or more slides to the row
// where the mouse lets go; shorter presses are clicks (changeOrder: on the left 20 points).
// Mouse events go through the kit's queue as the user's would.
#include "designer/widgets/QLSlidingBrowser.h"
#include "designer/widgets/QLSlidingMatrix.h"

#include "tests/designer/DesignerFixture.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSScrollView.h"
#include "platform/kit/NSWindow.h"

#include <string>
#include <vector>

namespace {

// Answers the "will" messages as told and records what it hears.
class SlideDelegate final : public NSObject {
    QL_OBJECT(SlideDelegate, NSObject)
public:
    static void setUpClass(Class& record)
    {
        // The matrix tests use one object as both delegate and target, so slide messages,
        // changeOrder: and the plain action land in the same log.
        record.addMethod("slidingMatrix:willSlideFromRow:", &SlideDelegate::willSlideFromRow);
        record.addMethod("slidingMatrix:willSlideToRow:", &SlideDelegate::willSlideToRow);
        record.addMethod("slidingMatrix:didSlideFromRow:toRow:", &SlideDelegate::didSlide);
        record.addMethod("changeOrder:", &SlideDelegate::changeOrder);
        record.addMethod("clicked:", &SlideDelegate::clicked);
        record.addMethod("browser:numberOfRowsInColumn:", &SlideDelegate::numberOfRows);
        record.addMethod("browser:willDisplayCell:atRow:column:", &SlideDelegate::willDisplayCell);
        record.addMethod("browser:didSlideRow:column:toRow:", &SlideDelegate::browserDidSlide);
    }
    // The two refusals differ. Refusing the start leaves the press an ordinary click that sends
    // the action; refusing the drop ends the slide with nothing moved and nothing sent.
    bool willSlideFromRow(NSObject*, int) { return allowsFrom; }
    bool willSlideToRow(NSObject*, int) { return allowsTo; }
    void didSlide(NSObject*, int from, int to) { log.push_back("did " + std::to_string(from) + " " + std::to_string(to)); }
    void changeOrder(NSObject*) { log.push_back("changeOrder"); }
    void clicked(NSObject*) { log.push_back("action"); }
    int numberOfRows(NSObject*, int) { return 3; }
    void willDisplayCell(NSObject*, NSObject* cell, int row, int)
    {
        auto* browserCell = dynamic_cast<NSBrowserCell*>(cell);
        // The title is 'A' plus the row number, so that the order of a column can be read back as
        // a string.
        browserCell->setStringValue(*NSString::stringWithUTF8String(std::string(1, char('A' + row)).c_str()));
        // A leaf has no column to its right, so selecting a row loads nothing further.
        browserCell->setLeaf(true);
    }
    void browserDidSlide(NSObject*, int from, int column, int to)
    {
        log.push_back("browser " + std::to_string(from) + " " + std::to_string(column) + " " + std::to_string(to));
    }

    bool allowsFrom = true;
    bool allowsTo = true;
    std::vector<std::string> log;

protected:
    SlideDelegate() = default;
    SlideDelegate(const SlideDelegate&) = default;
};

// Joins the titles of column 0 from top to bottom. With one letter a row, the result shows the
// order at a glance, such as "BACD".
std::string titles(const NSMatrix& matrix)
{
    std::string text;
    for (int row = 0; row < matrix.numberOfRows(); ++row)
        text += matrix.cellAtRowColumn(row, 0)->stringValue()->UTF8String();
    return text;
}

class QLSlidingMatrixTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        window = make<NSWindow>(NSMakeRect(100, 100, 200, 120), NSTitledWindowMask, NSBackingStoreBuffered, false);
        NSApp->addWindow(*window);
        window->makeKeyAndOrderFront();
        delegate = make<SlideDelegate>();
    }

    // Rows A, B, C, D of 20 points at the top-left of the window.
    Ref<QLSlidingMatrix> matrixABCD()
    {
        Ref<QLSlidingMatrix> matrix = QLSlidingMatrix::slidingMatrixWithFrame(NSMakeRect(0, 40, 100, 80), 4);
        for (int row = 0; row < 4; ++row)
            matrix->cellAtRowColumn(row, 0)->setStringValue(*NSString::stringWithUTF8String(std::string(1, char('A' + row)).c_str()));
        matrix->setDelegate(delegate.get());
        matrix->setTarget(delegate.get());
        matrix->setAction(SEL("clicked:"));
        window->contentView()->addSubview(matrix);
        return matrix;
    }

    // A press at the first point, drags through the others and the release at the last, in the
    // matrix's (flipped) coordinates.
    void press(NSMatrix& matrix, std::vector<NSPoint> points, int clicks = 1)
    {
        // The points have y growing downward from the matrix's top; converting to the null view
        // gives the window coordinates that events carry.
        auto post = [&](NSEventType type, NSPoint point) {
            NSPoint inWindow = matrix.convertPointToView(point, nullptr);
            NSApp->postEvent(NSEvent::mouseEvent(type, inWindow, 0, NSEvent::currentTimestamp(), window->windowNumber(), 0,
                                                 clicks, 1),
                             false);
        };
        // The whole gesture is queued before any of it is dispatched. The press starts a tracking
        // loop that takes the drags and the release from the queue itself, and it would be left
        // waiting if they were not there yet.
        post(NSLeftMouseDown, points.front());
        for (std::size_t index = 1; index < points.size(); ++index)
            post(NSLeftMouseDragged, points[index]);
        post(NSLeftMouseUp, points.back());
        // Runs until no event is left, so that nothing from this gesture reaches the next one.
        while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true))
            NSApp->sendEvent(*event);
    }

    Ref<NSWindow> window;
    Ref<SlideDelegate> delegate;
};

} // namespace

TEST_F(QLSlidingMatrixTest, APressMovedFourPointsSlidesTheRowAndAShorterOneClicks)
{
    struct Case {
        const char* name;
        // Rows are 20 points high, so y 45 lies in row 2. The move from (10, 5) to (13, 8) is
        // about 4.2 points in a straight line and still counts as a click, so the limit of 4 is
        // not held against the diagonal.
        std::vector<NSPoint> points;
        bool allowsTo;
        const char* order;
        // What the delegate and target hear, in order. A slide back onto its own row, or one that
        // is refused, leaves this empty.
        std::vector<std::string> heard;
        // After a slide this is the place where the moved row ended up, not the place where it was
        // pressed.
        int selectedRow;
    };
    // The target in "did" counts rows before the move, and the row goes in ahead of that one.
    // Sliding A from 0 to 2 puts it before C, "BACD", so it ends at index 1. Sliding D from 3 to 1
    // moves up, where nothing shifts, so it ends at 1. Below the last row the target is 4, one
    // past the end, and A ends at 3.
    const std::vector<Case> cases = {
        {"row 0 onto row 2", {{50, 5}, {50, 9}, {50, 45}}, true, "BACD", {"did 0 2"}, 1},
        {"row 3 onto row 1", {{50, 65}, {50, 40}, {50, 25}}, true, "ADBC", {"did 3 1"}, 1},
        {"4 points: a slide back onto its own row", {{50, 5}, {50, 9}}, true, "ABCD", {}, 0},
        {"3 points: a click", {{50, 5}, {50, 8}}, true, "ABCD", {"action"}, 0},
        {"3 points on the switch: changeOrder", {{10, 5}, {13, 8}}, true, "ABCD", {"changeOrder"}, 0},
        {"below the last row: to the end", {{50, 5}, {50, 40}, {50, 95}}, true, "BCDA", {"did 0 4"}, 3},
        {"a drop the delegate refuses", {{50, 5}, {50, 45}}, false, "ABCD", {}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each case gets a new matrix, since a slide leaves the rows in another order.
        Ref<QLSlidingMatrix> matrix = matrixABCD();
        delegate->allowsTo = row.allowsTo;
        delegate->log.clear();
        press(*matrix, row.points);
        EXPECT_EQ(row.order, titles(*matrix));
        EXPECT_EQ(row.heard, delegate->log);
        EXPECT_EQ(row.selectedRow, matrix->selectedRow());
        // Taken out before the next case adds a matrix with the same frame to the window.
        matrix->removeFromSuperview();
    }
}

TEST_F(QLSlidingMatrixTest, RefusedSlidesAndDoubleClicksAreTheMatrixsOwnClicks)
{
    Ref<QLSlidingMatrix> matrix = matrixABCD();
    delegate->allowsFrom = false;
    press(*matrix, {{50, 5}, {50, 45}});
    delegate->allowsFrom = true;
    // A double click does not slide, though the delegate allows it again and the mouse moves 40
    // points. The press at y 25 is in row 1, and that row stays selected although the release is
    // over row 3.
    press(*matrix, {{50, 25}, {50, 65}}, 2);
    EXPECT_EQ("ABCD", titles(*matrix));
    EXPECT_EQ((std::vector<std::string> {"action", "action"}), delegate->log);
    EXPECT_EQ(1, matrix->selectedRow());
}

// A row slid below the visible part of a list in a scroll view scrolls the list along.
TEST_F(QLSlidingMatrixTest, SlidingPastTheVisibleRowsScrollsTheListAlong)
{
    Ref<QLSlidingMatrix> matrix = QLSlidingMatrix::slidingMatrixWithFrame(NSMakeRect(0, 0, 100, 200), 10);
    for (int row = 0; row < 10; ++row)
        matrix->cellAtRowColumn(row, 0)->setStringValue(*NSString::stringWithUTF8String(std::string(1, char('A' + row)).c_str()));
    Ref<NSScrollView> scrollView = make<NSScrollView>(NSMakeRect(0, 40, 120, 60));
    scrollView->setDocumentView(matrix);
    window->contentView()->addSubview(scrollView);
    ASSERT_EQ(0, NSMinY(matrix->visibleRect()));
    // Read from the matrix and not taken to be the scroll view's 60, so the drop point holds
    // whatever the scroll view keeps for its border.
    float visibleHeight = NSHeight(matrix->visibleRect());
    // The band (20 points, 5 above the mouse) reaches 30 points past the visible bottom.
    press(*matrix, {{50, 5}, {50, 9}, {50, visibleHeight + 15}});
    // The press was 5 points below the top of row 0, so the band keeps its top 5 above the mouse:
    // it runs from visibleHeight + 10 to visibleHeight + 30. Bringing its bottom into view takes a
    // scroll of 30.
    EXPECT_EQ(30, NSMinY(matrix->visibleRect()));
    EXPECT_EQ("BCDAEFGHIJ", titles(*matrix));
}

TEST_F(QLSlidingMatrixTest, ABrowserColumnSlidesAndTheBrowsersDelegateHearsOfIt)
{
    Ref<QLSlidingBrowser> browser = make<QLSlidingBrowser>(NSMakeRect(0, 0, 200, 120));
    browser->setDelegate(delegate.get());
    window->contentView()->addSubview(browser);
    browser->loadColumnZero();
    NSMatrix& column = *browser->matrixInColumn(0);
    ASSERT_TRUE(column.isKindOfClass(QLSlidingMatrix::staticClass()));
    // The browser decides the height of its rows, so the drop is given in cell heights: 2 * height
    // + 4 lies 4 points into row 2.
    NSSize cell = column.cellSize();
    press(column, {{50, 2}, {50, 6}, {50, 2 * cell.height + 4}});
    EXPECT_EQ("BAC", titles(column));
    // The log holds the browser's message alone. The delegate would also answer
    // slidingMatrix:didSlideFromRow:toRow: and clicked:, so an entry from either would show up
    // here.
    EXPECT_EQ((std::vector<std::string> {"browser 0 0 2"}), delegate->log);
}
