// A screenshot of a table group under a virtual X display: the group on the page with its
// button at the lower-left corner, and the group inspector's tree of tables beside it.
// QUILLORA_SCREENSHOTS names a folder to keep the picture in.
#include "tests/designer/DesignerFixture.h"
#include "tests/designer/screenshots/ScreenshotSetup.h"

#include "designer/editor/DrawView.h"
#include "designer/inspectors/QLInspectorManager.h"
#include "designer/tools/QLTableGroupTool.h"
#include "designer/tools/QLTableTool.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableGroup.h"
#include "engine/report/QLDataSource.h"
#include "platform/foundation/NSData.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSBrowser.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSWindow.h"

#include <QApplication>
#include <QImage>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace {

class TableGroupScreenshotTest : public ScreenshotFixture {};

Ref<QLTable> namedTable(const char* name)
{
    Ref<QLTable> table = make<QLTable>();
    table->setName(NSString::stringWithUTF8String(name));
    Ref<QLDataSource> source = make<QLDataSource>();
    source->setEntityName(NSString::stringWithUTF8String(name));
    table->setDataSource(source);
    return table;
}

} // namespace

TEST_F(TableGroupScreenshotTest, ATableGroupWithItsButtonAndItsTreeOfTables)
{
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("MainMenu"), NSApp);
    DrawViewManager::sharedManager()->newDocument(nullptr);
    settle();
    DrawView* view = DrawView::mainDrawView();
    ASSERT_TRUE(view);
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, 612, 792));
    page->setDrawsFill(false);
    document->pages()->addObject(page);
    Ref<QLTable> customers = namedTable("Customer");
    customers->setBoundsInParentCoords(NSMakeRect(60, 460, 300, 220));
    page->addChild(customers);
    view->setDocumentInfo(document);
    Ref<QLTableGroup> group = make<QLTableGroup>();
    QLTableTool::sharedInstance()->putTableIntoTableGroup(customers.get(), group.get());
    group->addChildTableToTableAfterTable(namedTable("Order"), customers.get(), nullptr);
    group->addPeerTableAfterTable(namedTable("Vendor"), customers.get());
    group->setMainTable(customers.get());
    view->selectShape(group.get());

    Ref<QLInspectorManager> inspector = ql::sharedInstance<QLInspectorManager>();
    inspector->showShapeSpecificAttributesInspector();
    inspector->appDidUpdate(nullptr);
    view->setNeedsDisplay(true);
    settle();
    QImage screen = screenshot("table-group");

    // The tree: Customer (with its child Order) chosen, beside Vendor.
    NSBrowser* browser = QLTableGroupTool::sharedInstance()->tableBrowser().get();
    ASSERT_TRUE(browser && browser->window() && browser->window()->isVisible());
    ASSERT_EQ(1, browser->lastColumn());
    EXPECT_EQ(2, browser->matrixInColumn(0)->numberOfRows());
    EXPECT_EQ(0, browser->selectedRowInColumn(0));
    EXPECT_TRUE(browser->matrixInColumn(1)->cellAtRowColumn(0, 0)->stringValue()->isEqualToString("Order"));

    // The page as the view draws it (image rows run downwards from the view's top).
    NSRect shown = view->visibleRect();
    Ref<NSBitmapImageRep> bitmap = view->window()->bitmapOfRect(view->convertRectToView(shown, nullptr));
    ASSERT_TRUE(bitmap);
    QImage drawn(reinterpret_cast<const uchar*>(bitmap->bitmapPlane()->view().data()), bitmap->pixelsWide(),
                 bitmap->pixelsHigh(), static_cast<qsizetype>(bitmap->bytesPerRow()), QImage::Format_RGBA8888);
    QLShape& button = *group->tableGroupButton();
    auto at = [&](float x, float y) {
        NSPoint inView = button.convertPointToShape(NSMakePoint(x, y), nullptr);
        int column = static_cast<int>(inView.x - NSMinX(shown));
        int row = view->isFlipped() ? static_cast<int>(inView.y - NSMinY(shown)) : static_cast<int>(NSMaxY(shown) - inView.y);
        return qGray(drawn.pixel(column, row));
    };
    NSRect face = button.bounds();
    // A raised grey button, right of its title...
    EXPECT_NEAR(170, at(NSMaxX(face) - 8, NSMidY(face)), 6);
    // ...which is written in black from 5 units in.
    int darkest = 255;
    for (float x = NSMinX(face) + 5; x < NSMinX(face) + 80; x += 0.5f) {
        for (float y = NSMinY(face) + 5; y < NSMinY(face) + 14; y += 0.5f)
            darkest = std::min(darkest, at(x, y));
    }
    EXPECT_LT(darkest, 60);
    inspector->inspectorPanel()->orderOut();
}
