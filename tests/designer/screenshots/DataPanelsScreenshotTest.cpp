// Screenshots of the data-source panels over the example model under a virtual X display: each
// panel shown as its modal loop runs, looked at, then closed. QUILLORA_SCREENSHOTS names a folder
// to keep the pictures in.
#include "tests/designer/DesignerFixture.h"
#include "tests/designer/screenshots/ScreenshotSetup.h"

#include "designer/data/AddAttributeOrRelationshipPanel.h"
#include "designer/data/DetailDataSourcePanel.h"
#include "designer/data/EntityFromModelPanel.h"
#include "designer/data/QLDataSourcePanel.h"
#include "designer/widgets/NSBrowser+Quillora.h"
#include "engine/report/QLEOFDataSource.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSRunLoop.h"

#include <QApplication>
#include <QImage>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// Runs each data-source panel's real modal loop, photographs the screen from inside it, and
// afterwards checks both the picture and the panel's state. Each test arms a timer with
// lookThenStop and then makes the blocking modal call. The timer fills the test's image and stops
// the loop, which lets that call return. The pixel helpers then map view points into the saved
// picture, so they need the window's frame to be the same as when it was taken.
class DataPanelsScreenshotTest : public ScreenshotFixture {
protected:
    static std::string salesModel() { return std::string(QL_TEST_SOURCE_DIR) + "/../examples/Sales.eomodeld"; }
    // While the next modal loop runs: the screen, once the panel has drawn; then the loop ends.
    static void lookThenStop(QImage& image, const char* name, std::function<void()> before = {})
    {
        // Must be armed before the modal call, which blocks. The timer is registered for the modal
        // mode, so it waits for that loop. It holds the image by reference, so the image must
        // outlive the run, while the before step is copied because this function returns first.
        NSRunLoop::currentRunLoop()->addTimer(make<NSTimer>(0.3,
                                                            [&image, name, before](NSTimer&) {
                                                                if (before)
                                                                    before();
                                                                // Lets changes made by the before step reach the
                                                                // display; otherwise the grab could show the earlier
                                                                // state.
                                                                settle();
                                                                image = screenshot(name);
                                                                // Without this the modal call would not return and
                                                                // the test would hang.
                                                                NSApp->stopModal();
                                                            },
                                                            false),
                                              NSModalPanelRunLoopMode);
    }
    // The pixel holding a point of the view.
    static QPoint pixel(const QImage& image, const NSView& view, NSPoint point)
    {
        // View points go through window coordinates to the screen, which counts up from the
        // bottom, while image rows count down from the top. In an image 768 high, a screen height
        // of 100.4 falls in row 768 - 1 - 100 = 667.
        NSRect frame = view.window()->frame();
        NSPoint inWindow = view.convertPointToView(point, nullptr);
        return QPoint(static_cast<int>(std::floor(NSMinX(frame) + inWindow.x)),
                      image.height() - 1 - static_cast<int>(std::floor(NSMinY(frame) + inWindow.y)));
    }
    // Dark pixels (text) along the middle of the rectangle of the view.
    static int inkAcross(const QImage& image, const NSView& view, NSRect rect)
    {
        int ink = 0;
        // Covers the whole rectangle, inset by 1 point above and below and 2 at the sides to keep
        // border lines out of the count. A height of 17 starting at 0 gives y from 1 to 15,
        // sampled at 1.5 to 15.5.
        for (float y = NSMinY(rect) + 1; y < NSMaxY(rect) - 1; ++y)
            for (float x = NSMinX(rect) + 2; x < NSMaxX(rect) - 2; ++x) {
                QPoint at = pixel(image, view, NSMakePoint(x + 0.5f, y + 0.5f));
                // The comparison adds 1 or 0, so a grey of 89 counts as ink and 90 does not.
                ink += qGray(image.pixel(at)) < 90;
            }
        return ink;
    }
};

} // namespace

TEST_F(DataPanelsScreenshotTest, EntityFromModelPanelOverTheSalesModel)
{
    Ref<EntityFromModelPanel> panel = make<EntityFromModelPanel>();
    QImage image;
    lookThenStop(image, "entity-from-model-panel", [&] {
        panel->allowRelationshipSelectionSwitch().performClick();
        NSBrowser& browser = panel->entityBrowser();
        // Arguments are row, then column. Order has to be selected first, because the second
        // column lists the relationships of that selection.
        browser.selectRowInColumn(2, 0);
        browser.selectRowInColumn(1, 1);
        // Called by hand because the rows were selected in code, not by a mouse click.
        panel->browserWasClicked(nullptr);
    });
    panel->runModalWithModelPathAtPoint(*NSString::stringWithUTF8String(salesModel()), NSZeroPoint);
    // A null image means the timer never took its picture, so the pixel checks below would have
    // nothing to read.
    ASSERT_FALSE(image.isNull());
    NSBrowser& browser = panel->entityBrowser();
    // Three entity names in the first column, Order selected; lineItems selected beside it.
    NSMatrix& entities = *browser.matrixInColumn(0);
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(inkAcross(image, entities, entities.cellFrameAtRowColumn(row, 0)), 10) << row;
    NSMatrix& relationships = *browser.matrixInColumn(1);
    NSRect selected = relationships.cellFrameAtRowColumn(1, 0);
    // Both samples lie at the same distance from the right edge, and comparing them avoids fixing
    // the highlight's exact grey.
    QPoint highlight = pixel(image, relationships, NSMakePoint(NSMaxX(selected) - 30, NSMidY(selected)));
    QPoint plain = pixel(image, relationships, NSMakePoint(NSMaxX(selected) - 30, NSMidY(relationships.cellFrameAtRowColumn(0, 0))));
    EXPECT_NE(qGray(image.pixel(highlight)), qGray(image.pixel(plain)));
    EXPECT_EQ("Order.lineItems", ql::keyPath(browser)->UTF8String());
    EXPECT_TRUE(panel->okButton().isEnabled());
}

TEST_F(DataPanelsScreenshotTest, AddAttributeOrRelationshipPanelGuessingTheDestination)
{
    auto dataSource = make<QLEOFDataSource>();
    dataSource->setModelPath(NSString::stringWithUTF8String(salesModel()));
    Ref<AddAttributeOrRelationshipPanel> panel = make<AddAttributeOrRelationshipPanel>();
    panel->isRelationshipSwitch().setState(1);
    panel->isToManySwitch().setState(1);
    Ref<NSString> typed = NSString::stringWithUTF8String("lineItemsOfOrder");
    // Queued before the run so that the modal loop itself delivers it. One key event carries the
    // whole name.
    NSApp->postEvent(NSEvent::keyEvent(NSKeyDown, NSZeroPoint, 0, 0, 0, *typed, *typed, false, 0), false);
    QImage image;
    lookThenStop(image, "add-attribute-or-relationship-panel");
    panel->runModalForDataSourceRootEntityName(*dataSource, *NSString::stringWithUTF8String("Order"));
    ASSERT_FALSE(image.isNull());
    // Nothing in the test chooses a destination, so this value has to come from the panel's
    // handling of the typed name.
    EXPECT_EQ("LineItem", panel->destinationEntityName()->UTF8String());
    NSTextField& name = panel->nameTextField();
    EXPECT_GT(inkAcross(image, name, name.bounds()), 30);
    NSPopUpButton& destination = panel->destinationEntityNamePopUp();
    EXPECT_GT(inkAcross(image, destination, destination.bounds()), 20);
}

TEST_F(DataPanelsScreenshotTest, DetailDataSourcePanelFromOrder)
{
    auto dataSource = make<QLEOFDataSource>();
    dataSource->setModelPath(NSString::stringWithUTF8String(salesModel()));
    dataSource->setEntityName(NSString::stringWithUTF8String("Order"));
    Ref<DetailDataSourcePanel> panel = make<DetailDataSourcePanel>();
    QImage image;
    // No before step is passed, so the picture shows the panel as it opens, including the column
    // it has already expanded.
    lookThenStop(image, "detail-data-source-panel");
    panel->runModalWithDataSource(*dataSource);
    ASSERT_FALSE(image.isNull());
    // Order's customer (opened, Customer's orders beside it) and lineItems.
    NSMatrix& first = *panel->entityBrowser().matrixInColumn(0);
    EXPECT_EQ(2, first.numberOfRows());
    for (int row = 0; row < 2; ++row)
        EXPECT_GT(inkAcross(image, first, first.cellFrameAtRowColumn(row, 0)), 10) << row;
    NSMatrix& second = *panel->entityBrowser().matrixInColumn(1);
    EXPECT_GT(inkAcross(image, second, second.cellFrameAtRowColumn(0, 0)), 10);
}

TEST_F(DataPanelsScreenshotTest, DataSourcePanelWithTheSalesModel)
{
    Ref<QLDataSourcePanel> panel = make<QLDataSourcePanel>();
    QImage image;
    lookThenStop(image, "data-source-panel");
    // The temporary strings live until this full expression ends, so the raw pointers stay valid
    // for the whole modal run.
    panel->runModalWithModelPathEntityName(NSString::stringWithUTF8String(salesModel()).get(),
                                           NSString::stringWithUTF8String("Order").get());
    ASSERT_FALSE(image.isNull());
    NSTextField& path = panel->modelPathTextField();
    NSTextField& entity = panel->entityNameTextField();
    // Ink proves only that something dark is drawn in the field, not which text it is.
    EXPECT_GT(inkAcross(image, path, path.bounds()), 30);
    EXPECT_GT(inkAcross(image, entity, entity.bounds()), 20);
    EXPECT_EQ(0, panel->selectedDataSourceType());
}
