// Dragging a string out of a browser: more than 4 whole points of movement start a drag (seen
// through the window server's drag seam); less is a click; a double click never drags.
#include "designer/widgets/QLDraggingBrowser.h"
#include "designer/widgets/QLDraggingMatrix.h"

#include "tests/designer/DesignerFixture.h"

#include "platform/kit/NSDragging.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSWindow.h"

namespace {

// Column 0: customer, order; under customer: name, address (leaves).
class ModelDelegate final : public NSObject {
    QL_OBJECT(ModelDelegate, NSObject)
protected:
    ModelDelegate() = default;
    ModelDelegate(const ModelDelegate&) = default;

public:
    // Registers the methods under the selector names by which the browser calls its delegate. The
    // drag selectors are absent here, so the browser has to use its own pasteboard type and key
    // path.
    static void setUpClass(Class& record)
    {
        record.addMethod("browser:numberOfRowsInColumn:", &ModelDelegate::numberOfRows);
        record.addMethod("browser:willDisplayCell:atRow:column:", &ModelDelegate::willDisplay);
    }
    int numberOfRows(NSObject*, int) { return 2; }
    void willDisplay(NSObject*, NSObject* cellObject, int row, int column)
    {
        // The reference form of the cast throws if the browser hands over another kind of cell.
        auto& cell = dynamic_cast<NSBrowserCell&>(*cellObject);
        const char* titles[2][2] = {{"customer", "order"}, {"name", "address"}};
        // The comparison picks the table's row: column 0 gives 0 and later columns give 1. Row is
        // 0 or 1 because numberOfRows answers 2.
        cell.setStringValue(*NSString::stringWithUTF8String(titles[column > 0][row]));
        // Cells after column 0 are leaves, which stops the browser from opening a third column.
        cell.setLeaf(column > 0);
    }
};

// A delegate of the tool's kind: the tag type and "@path@" as the data.
class TagDelegate final : public NSObject {
    QL_OBJECT(TagDelegate, NSObject)
protected:
    TagDelegate() = default;
    TagDelegate(const TagDelegate&) = default;

public:
    // Besides the two browser methods this delegate registers the two drag selectors, which
    // replace the browser's default type and data.
    static void setUpClass(Class& record)
    {
        record.addMethod("browser:numberOfRowsInColumn:", &TagDelegate::numberOfRows);
        record.addMethod("browser:willDisplayCell:atRow:column:", &TagDelegate::willDisplay);
        record.addMethod("dragPasteboardTypeForBrowser:", &TagDelegate::type);
        record.addMethod("dragDataStringForBrowser:", &TagDelegate::data);
    }
    int numberOfRows(NSObject*, int) { return 1; }
    void willDisplay(NSObject*, NSObject* cellObject, int, int)
    {
        auto& cell = dynamic_cast<NSBrowserCell&>(*cellObject);
        cell.setStringValue(*NSString::stringWithUTF8String("total"));
        cell.setLeaf(true);
    }
    Ref<NSString> type(NSObject*) { return NSString::stringWithUTF8String("QuilloraSubstitutionTag"); }
    Ref<NSString> data(NSObject*) { return NSString::stringWithUTF8String("@total@"); }
};

class QLDraggingBrowserTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        window = make<NSWindow>(NSMakeRect(0, 0, 400, 200), NSTitledWindowMask, NSBackingStoreBuffered, false);
        browser = make<QLDraggingBrowser>(NSMakeRect(0, 0, 400, 200));
        window->contentView()->addSubview(browser);
        // Stands in for a real drag: it reads the pasteboard while the request is made, records
        // the first type with its string and reports a generic operation as the result.
        WindowServer::sharedServer().setDragSeam([this](const WindowServer::DragRequest& request) {
            Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName(request.pasteboardName);
            std::vector<std::string> types = pasteboard->types();
            std::string type = types.empty() ? "" : types[0];
            Ref<NSString> string = pasteboard->stringForType(type);
            drags.push_back({type, string ? string->UTF8String() : ""});
            return NSDragOperationGeneric;
        });
    }
    void TearDown() override
    {
        // The seam captured this fixture, so it has to be removed before the fixture is destroyed.
        WindowServer::sharedServer().setDragSeam({});
        window->close();
        DesignerTest::TearDown();
    }

    // Presses the row of the column, moves by dx, dy (in several steps) and releases.
    void pressAndMove(int column, int row, float dx, float dy, int clickCount = 1)
    {
        NSMatrix* matrix = browser->matrixInColumn(column);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on and fails
        // at its own checks.
        ASSERT_TRUE(matrix);
        NSRect cell = matrix->cellFrameAtRowColumn(row, 0);
        // Converting to a null view gives window coordinates, which mouse events carry.
        NSPoint press = matrix->convertPointToView(NSMakePoint(NSMidX(cell), NSMidY(cell)), nullptr);
        auto event = [&](NSEventType type, NSPoint at) {
            return NSEvent::mouseEvent(type, at, 0, 0, window->windowNumber(), 0, clickCount, 1);
        };
        // The drags and the release are queued before the press is delivered, because mouseDown
        // tracks the mouse itself and takes its next events from the queue. The movement comes in
        // two steps, at half and at full distance.
        for (float step : {0.5f, 1.0f})
            NSApp->postEvent(event(NSLeftMouseDragged, NSMakePoint(press.x + dx * step, press.y + dy * step)), false);
        NSApp->postEvent(event(NSLeftMouseUp, NSMakePoint(press.x + dx, press.y + dy)), false);
        matrix->mouseDown(*event(NSLeftMouseDown, press));
        // A press that turns into a drag may leave later events unread; they are thrown away so
        // that the next press does not receive them.
        NSApp->discardEventsMatchingMask(NSAnyEventMask);
    }

    Ref<NSWindow> window;
    Ref<QLDraggingBrowser> browser;
    // One pair of pasteboard type and string for each drag started, in order.
    std::vector<std::pair<std::string, std::string>> drags;
};

TEST_F(QLDraggingBrowserTest, MovingMoreThanFourWholePointsDragsTheKeyPath)
{
    Ref<ModelDelegate> delegate = make<ModelDelegate>();
    browser->setDelegate(delegate.get());
    struct Case {
        float dx;
        float dy;
        int clickCount;
        bool drags;
    };
    // Fractions are cut off, so 4.9 counts as 4 and does not drag. The diagonal 4.9, -4.9 covers
    // almost 7 points and still does not, so each axis is measured alone. Direction does not
    // matter, and 8 points on a double click stay a click.
    const Case cases[] = {{5, 0, 1, true}, {0, -5, 1, true}, {4, 0, 1, false}, {4.9f, -4.9f, 1, false},
                          {-5, 0, 1, true}, {8, 0, 2, false}};
    for (const Case& c : cases) {
        browser->loadColumnZero();
        // Selecting "customer" opens column 1, which must exist before the press. Loading column
        // zero again drops the selection left by the previous case.
        browser->selectRowInColumn(0, 0);
        drags.clear();
        pressAndMove(1, 1, c.dx, c.dy, c.clickCount);
        // Fatal, because drags[0] is read next and must exist.
        ASSERT_EQ(c.drags ? 1u : 0u, drags.size()) << c.dx << "," << c.dy << " x" << c.clickCount;
        if (c.drags) {
            EXPECT_EQ((std::pair<std::string, std::string> {QLDraggingBrowserDragStringPasteboard, "customer.address"}),
                      drags[0]);
        }
        // The pressed row ends up selected in every case, whether or not a drag started.
        EXPECT_EQ(1, browser->selectedRowInColumn(1));
    }
}

TEST_F(QLDraggingBrowserTest, TheDelegateNamesTheTypeAndTheDataAndAClickStillSelects)
{
    Ref<TagDelegate> delegate = make<TagDelegate>();
    browser->setDelegate(delegate.get());
    browser->loadColumnZero();
    // Zero movement still queues two drag events, both at the press point, so this also covers a
    // drag event that goes nowhere.
    pressAndMove(0, 0, 0, 0);
    EXPECT_TRUE(drags.empty());
    EXPECT_EQ(0, browser->selectedRowInColumn(0));
    // Half of 10 is 5, so the first step already passes the limit. The second step must not start
    // another drag, hence exactly one entry.
    pressAndMove(0, 0, 10, 10);
    ASSERT_EQ(1u, drags.size());
    EXPECT_EQ((std::pair<std::string, std::string> {"QuilloraSubstitutionTag", "@total@"}), drags[0]);
    // The matrix is the dragging source, so the mask is asked of it and not of the browser. The
    // boxed false asks about a destination outside the application.
    EXPECT_EQ(NSDragOperationGeneric, browser->matrixInColumn(0)->performSelector(SEL("draggingSourceOperationMaskForLocal:"),
                                                                                  {Value::ofBool(false)})
                                          .unsignedValue());
}

} // namespace
