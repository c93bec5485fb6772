// Screenshots of the designer under a virtual X display (xvfb-run): the welcome panel, an
// alert, the animation inspector, a template's page, drawn as it prints, in the scroll view with
// rulers, shapes drawn with the drawing tools, and tables with their bars beside the grouping
// and sort inspectors. Each is checked for what a person would see; QUILLORA_SCREENSHOTS names
// a folder to keep the pictures in.
#include "tests/designer/DesignerFixture.h"
#include "tests/designer/screenshots/ScreenshotSetup.h"

#include "designer/app/DesignerFontResources.h"
#include "designer/editor/AnimInspector.h"
#include "designer/editor/DrawView.h"
#include "designer/inspectors/GroupInspector.h"
#include "designer/inspectors/SortInspector.h"
#include "designer/tools/QLRectTool.h"
#include "designer/tools/QLSplitShape+Tools.h"
#include "designer/tools/QLTable+Tools.h"
#include "designer/tools/QLToolManager.h"
#include "designer/widgets/QLSlidingMatrix.h"
#include "designer/widgets/QLTabMatrix.h"
#include "designer/widgets/QLToManyBrowserCell.h"
#include "engine/foundation/NSBundle+Quillora.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLDataSource.h"
#include "platform/foundation/NSData.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSBox.h"
#include "platform/kit/NSBrowser.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSSlider.h"
#include "platform/kit/NSTextField.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/qt/QtWindowServer.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class ScreenshotTest : public ScreenshotFixture {
protected:
    static int gray(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }
};

} // namespace

TEST_F(ScreenshotTest, WelcomePanel)
{
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("MainMenu"), NSApp);
    settle();
    NSRect frame = DrawViewManager::sharedManager()->welcomePanel()->frame();
    QImage image = screenshot("welcome-panel");
    int screenHeight = image.height();
    int middleX = static_cast<int>(NSMidX(frame));
    int topY = screenHeight - static_cast<int>(NSMaxY(frame));
    // The light grey panel, its bold title dark in the upper part, the buttons' bezels below.
    EXPECT_NEAR(191, gray(image, static_cast<int>(NSMinX(frame)) + 5, topY + 5), 8);
    bool titleInk = false;
    for (int x = middleX - 80; x < middleX + 80 && !titleInk; ++x)
        titleInk = gray(image, x, topY + 41) < 80;
    EXPECT_TRUE(titleInk);
}

// Pixels of the screen lighter than the black background, sampled every 8 points.
static int litPixels(const QImage& image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            lit += qGray(image.pixel(x, y)) > 100;
    return lit;
}

TEST_F(ScreenshotTest, Alert)
{
    // The dialog is mapped and painted some time after it opens, later on a busy machine:
    // look until it shows (or give up after ten seconds), then dismiss it.
    QImage image;
    QTimer poll;
    int looks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        image = screenshot("alert");
        if (litPixels(image) <= 500 && ++looks < 100)
            return;
        poll.stop();
        static_cast<QDialog*>(dialog)->reject();
    });
    poll.start(100);
    NSRunAlertPanel("Quit", "There are edited windows.", "Review Unsaved", "Quit Anyway", "Cancel");
    ASSERT_FALSE(image.isNull());
    // Something besides the black background: the dialog.
    EXPECT_GT(litPixels(image), 500);
}

TEST_F(ScreenshotTest, TemplateInAScrollViewWithRulers)
{
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("MainMenu"), NSApp);
    ASSERT_TRUE(NSApp->openFile(*NSString::stringWithUTF8String(std::string(QL_TEST_SOURCE_DIR) + "/../examples/Invoice.rpt")));
    settle();
    DrawView* view = DrawView::mainDrawView();
    ASSERT_TRUE(view);
    NSRect window = view->window()->frame();
    QImage image = screenshot("template-with-rulers");
    int top = image.height() - static_cast<int>(NSMaxY(window));
    int left = static_cast<int>(NSMinX(window));
    // Below the top ruler (light grey, ticks in black) the invoice as it prints: the dark blue
    // header band with the white title in it, white paper below, the light item-table header.
    EXPECT_NEAR(171, gray(image, left + 200, top + 8), 8);
    QColor band = image.pixelColor(left + 400, top + 30);
    EXPECT_LT(qGray(band.rgb()), 80);
    EXPECT_GT(band.blue(), band.red() + 40);
    bool titleInk = false;
    for (int x = left + 485; x < left + 597 && !titleInk; ++x)
        titleInk = gray(image, x, top + 56) > 200;
    EXPECT_TRUE(titleInk);
    EXPECT_EQ(255, gray(image, left + 200, top + 120));
    EXPECT_NEAR(238, gray(image, left + 250, top + 251), 6);
}

// The animation inspector beside the animated template, as Tools > Animation... shows it.
TEST_F(ScreenshotTest, AnimationInspector)
{
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("MainMenu"), NSApp);
    ASSERT_TRUE(NSApp->openFile(
        *NSString::stringWithUTF8String(std::string(QL_TEST_SOURCE_DIR) + "/fixtures/archive/Animated.rpt")));
    Ref<AnimInspector> inspector = AnimInspector::sharedInspector();
    NSPanel* panel = inspector->animationPanel();
    ASSERT_TRUE(panel);
    settle();
    EXPECT_EQ("5", inspector->maxTimeTextField()->stringValue()->UTF8String());
    QImage image = screenshot("animation-inspector");
    NSRect frame = panel->frame();
    auto screenPoint = [&](NSView& view, NSPoint point) {
        NSPoint inWindow = view.convertPointToView(point, nullptr);
        return QPoint(static_cast<int>(NSMinX(frame) + inWindow.x), image.height() - static_cast<int>(NSMinY(frame) + inWindow.y));
    };
    // The panel's grey, and the slider's raised knob at time 0 with its grey face.
    QPoint background = screenPoint(*inspector->timeSlider(), NSMakePoint(150, -6));
    EXPECT_NEAR(192, gray(image, background.x(), background.y()), 8);
    NSRect knob = inspector->timeSlider()->knobRect();
    QPoint knobFace = screenPoint(*inspector->timeSlider(), NSMakePoint(NSMidX(knob), NSMidY(knob)));
    QPoint track = screenPoint(*inspector->timeSlider(), NSMakePoint(200, NSMidY(knob)));
    EXPECT_GT(gray(image, knobFace.x(), knobFace.y()), 150);
    EXPECT_NE(gray(image, track.x(), track.y()), gray(image, background.x(), background.y()));
}

namespace {

// Sends a press, drags and a release to the window through the kit's event queue, as the
// window server delivers them.
void gesture(NSWindow& window, std::initializer_list<NSPoint> points)
{
    std::vector<NSPoint> path(points);
    auto post = [&](NSEventType type, NSPoint point) {
        NSApp->postEvent(NSEvent::mouseEvent(type, point, 0, NSEvent::currentTimestamp(), window.windowNumber(), 0, 1, 1),
                         false);
    };
    post(NSLeftMouseDown, path.front());
    for (std::size_t index = 1; index < path.size(); ++index)
        post(NSLeftMouseDragged, path[index]);
    post(NSLeftMouseUp, path.back());
    while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true))
        NSApp->sendEvent(*event);
}

void pickTool(const char* name)
{
    Ref<QLToolManager> manager = QLToolManager::sharedManager();
    for (const Ref<NSObject>& object : *manager->visibleTools()) {
        auto& bundle = static_cast<NSBundle&>(*object);
        if (ql::name(bundle)->isEqualToString(name))
            manager->setCurrentToolBundle(&bundle);
    }
}

} // namespace

TEST_F(ScreenshotTest, APolygonAPencilCurveAndARoundedRectangle)
{
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("MainMenu"), NSApp);
    DrawViewManager::sharedManager()->newDocument(nullptr);
    settle();
    DrawView* view = DrawView::mainDrawView();
    ASSERT_TRUE(view);
    NSWindow& window = *view->window();
    auto at = [&](float x, float y) { return view->convertPointToView(NSMakePoint(x, y), nullptr); };
    pickTool("QLPolygon");
    for (NSPoint point : {at(60, 700), at(220, 720), at(250, 560), at(80, 540), at(62, 701)})
        gesture(window, {point});
    pickTool("QLPencil");
    gesture(window, {at(60, 420), at(100, 470), at(140, 480), at(180, 440), at(220, 400), at(260, 390), at(300, 430)});
    gesture(window, {at(300, 430)});
    pickTool("QLRect");
    gesture(window, {at(340, 560), at(450, 640), at(540, 700)});
    auto* rect = dynamic_cast<QLRect*>(view->selectedOrSuperSelectedShape());
    ASSERT_TRUE(rect);
    // The rectangle tool's inspector in a panel of its own; its wheel is turned by a drag.
    auto tool = static_ref_cast<QLRectTool>(ql::sharedInstanceOfClass(QLRectTool::staticClass()));
    auto inspector = ref_cast<NSView>(tool->shapeInspector());
    ASSERT_TRUE(inspector);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(700, 500, NSWidth(inspector->frame()), NSHeight(inspector->frame())),
                                       NSTitledWindowMask, NSBackingStoreBuffered, false);
    panel->setTitle(*NSString::stringWithUTF8String("Rectangle"));
    panel->setContentView(inspector);
    panel->orderFront();
    tool->resetInspector(nullptr);
    NSRect wheel = tool->radiusThumbWheel()->frame();
    float y = NSMidY(wheel);
    for (int turn = 0; turn < 2; ++turn)
        gesture(*panel, {NSMakePoint(NSMidX(wheel), y), NSMakePoint(NSMidX(wheel) + 10, y), NSMakePoint(NSMaxX(wheel) - 4, y)});
    view->selectShape(nullptr);
    settle();
    EXPECT_GT(rect->radius(), 10);
    EXPECT_EQ(rect->radius(), std::floor(rect->radius()));
    EXPECT_EQ(std::to_string(static_cast<int>(rect->radius())), tool->radiusTextField()->stringValue()->UTF8String());
    QImage image = screenshot("drawing-tools");
    NSRect frame = window.frame();
    // The darkest pixel around the point: a one-point line may fall between two pixels.
    auto pixel = [&](NSPoint inView) {
        NSPoint inWindow = view->convertPointToView(inView, nullptr);
        int x = static_cast<int>(NSMinX(frame) + inWindow.x);
        int y = image.height() - static_cast<int>(NSMinY(frame) + inWindow.y);
        int darkest = 255;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                darkest = std::min(darkest, gray(image, x + dx, y + dy));
        return darkest;
    };
    // Ink on the polygon's edge and the curve, none inside the polygon; the rectangle's sides are
    // drawn and its corner is cut round.
    EXPECT_LT(pixel(NSMakePoint(140, 710)), 160);
    EXPECT_GT(pixel(NSMakePoint(150, 630)), 230);
    EXPECT_LT(pixel(NSMakePoint(340, 630)), 160);
    EXPECT_GT(pixel(NSMakePoint(341, 699)), 230);
    panel->close();
}

namespace {

// Fills a browser column with a plain row, a branch and a to-many branch.
class RelationshipsDelegate final : public NSObject {
    QL_OBJECT(RelationshipsDelegate, NSObject)
public:
    static void setUpClass(Class& record)
    {
        record.addMethod("browser:numberOfRowsInColumn:", &RelationshipsDelegate::numberOfRows);
        record.addMethod("browser:willDisplayCell:atRow:column:", &RelationshipsDelegate::willDisplayCell);
    }
    int numberOfRows(NSObject*, int) { return 3; }
    void willDisplayCell(NSObject*, NSObject* cell, int row, int)
    {
        auto& browserCell = dynamic_cast<QLToManyBrowserCell&>(*cell);
        const char* titles[] = {"name", "customer", "orders"};
        browserCell.setStringValue(*NSString::stringWithUTF8String(titles[row]));
        browserCell.setLeaf(row == 0);
        browserCell.setIsToMany(row == 2);
    }

protected:
    RelationshipsDelegate() = default;
    RelationshipsDelegate(const RelationshipsDelegate&) = default;
};

} // namespace

// A tab row over a box, a list whose first row is being slid below the third, and a browser
// column with a to-many relationship.
TEST_F(ScreenshotTest, TabsSlidingRowsAndToManyArrows)
{
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(300, 300, 330, 230), NSTitledWindowMask, NSBackingStoreBuffered, false);
    panel->setTitle(*NSString::stringWithUTF8String("Controls"));
    NSView& content = *panel->contentView();
    Ref<NSBox> box = make<NSBox>(NSMakeRect(10, 10, 150, 186));
    box->setTitlePosition(NSNoTitle);
    content.addSubview(box);
    Ref<QLTabMatrix> tabs = QLTabMatrix::tabMatrixWithTitles(NSMakeRect(12, 196, 146, 22), {"Group", "Sort", "Data"});
    tabs->selectCellAtRowColumn(0, 1);
    content.addSubview(tabs);
    Ref<QLSlidingMatrix> list = QLSlidingMatrix::slidingMatrixWithFrame(NSMakeRect(20, 60, 120, 80), 4);
    const char* keys[] = {"region", "customer.name", "date", "amount"};
    for (int row = 0; row < 4; ++row)
        list->cellAtRowColumn(row, 0)->setTitle(*NSString::stringWithUTF8String(keys[row]));
    list->setDrawsBackground(true);
    content.addSubview(list);
    Ref<RelationshipsDelegate> relationships = make<RelationshipsDelegate>();
    Ref<NSBrowser> browser = make<NSBrowser>(NSMakeRect(170, 60, 150, 120));
    browser->setMaxVisibleColumns(1);
    browser->setCellPrototype(make<QLToManyBrowserCell>());
    browser->setDelegate(relationships.get());
    content.addSubview(browser);
    browser->loadColumnZero();
    NSApp->addWindow(*panel);
    panel->orderFront();
    settle();

    // Slide the first row down by 45 points and look while the mouse is still down.
    QImage image;
    NSPoint press = list->convertPointToView(NSMakePoint(60, 10), nullptr);
    NSPoint held = list->convertPointToView(NSMakePoint(60, 55), nullptr);
    Ref<NSEvent> release = NSEvent::mouseEvent(NSLeftMouseUp, held, 0, NSEvent::currentTimestamp(), panel->windowNumber(), 0, 1, 1);
    NSRunLoop::currentRunLoop()->addTimer(make<NSTimer>(0.3,
                                                        [&image, release](NSTimer&) {
                                                            settle();
                                                            image = screenshot("tabs-sliding-rows-to-many");
                                                            NSApp->postEvent(release, false);
                                                        },
                                                        false),
                                          NSEventTrackingRunLoopMode);
    for (auto [type, point] : {std::pair {NSLeftMouseDown, press}, std::pair {NSLeftMouseDragged, held}})
        NSApp->postEvent(NSEvent::mouseEvent(type, point, 0, NSEvent::currentTimestamp(), panel->windowNumber(), 0, 1, 1), false);
    while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true))
        NSApp->sendEvent(*event);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ("customer.name", std::string(list->cellAtRowColumn(0, 0)->title()->UTF8String()));
    EXPECT_EQ("region", std::string(list->cellAtRowColumn(1, 0)->title()->UTF8String()));

    NSRect frame = panel->frame();
    // The pixel holding the point (rows count down from the screen's top).
    auto screenPoint = [&](NSView& view, NSPoint point) {
        NSPoint inWindow = view.convertPointToView(point, nullptr);
        return QPoint(static_cast<int>(std::floor(NSMinX(frame) + inWindow.x)),
                      image.height() - 1 - static_cast<int>(std::floor(NSMinY(frame) + inWindow.y)));
    };
    // The unselected tabs are closed by a white line along their bottom; the selected one opens
    // into the box.
    QPoint firstTabBottom = screenPoint(*tabs, NSMakePoint(20, 21.5f));
    QPoint selectedTabBottom = screenPoint(*tabs, NSMakePoint(73, 21.5f));
    EXPECT_EQ(255, gray(image, firstTabBottom.x(), firstTabBottom.y()));
    EXPECT_LT(gray(image, selectedTabBottom.x(), selectedTabBottom.y()), 240);
    // While sliding, the pressed row's place shows the list's light grey background and the row
    // follows the mouse, 45 points lower.
    QPoint emptied = screenPoint(*list, NSMakePoint(8, 10));
    // (Below the black mark of the selected row's switch, in its white box; the row under the
    // band has its box higher up.)
    QPoint band = screenPoint(*list, NSMakePoint(8, 58.5f));
    EXPECT_NEAR(170, gray(image, emptied.x(), emptied.y()), 6);
    EXPECT_GT(gray(image, band.x(), band.y()), 230);
    // The to-many row's arrow is about twice as wide as the branch row's.
    auto inkColumns = [&](int row) {
        NSMatrix& column = *browser->matrixInColumn(0);
        NSRect cell = column.cellFrameAtRowColumn(row, 0);
        int columns = 0;
        for (float x = NSMaxX(cell) - 14; x < NSMaxX(cell); ++x) {
            bool ink = false;
            for (float y = NSMinY(cell) + 2; y < NSMaxY(cell) - 2 && !ink; ++y) {
                QPoint at = screenPoint(column, NSMakePoint(x + 0.5f, y + 0.5f));
                ink = gray(image, at.x(), at.y()) < 130;
            }
            columns += ink;
        }
        return columns;
    };
    EXPECT_EQ(0, inkColumns(0));
    EXPECT_GT(inkColumns(2), inkColumns(1) + 2);
    panel->close();
}

// Two tables grouped by region and by Order, with their bars (the right one super-selected, so
// its bars show the rows' versions and structure), beside the grouping and sort inspectors of
// the edited table.
TEST_F(ScreenshotTest, TablesWithTheirBarsAndTheGroupingAndSortInspectors)
{
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("MainMenu"), NSApp);
    DrawViewManager::sharedManager()->newDocument(nullptr);
    settle();
    DrawView* view = DrawView::mainDrawView();
    ASSERT_TRUE(view);
    auto text = [](const char* utf8) { return NSString::stringWithUTF8String(utf8); };
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, 612, 792));
    page->setDrawsFill(false);
    document->pages()->addObject(page);
    auto table = [&](NSRect frame) {
        Ref<QLTable> made = make<QLTable>();
        Ref<QLDataSource> source = make<QLDataSource>();
        source->setEntityName(text("Order"));
        made->setDataSource(source);
        made->setBoundsInParentCoords(frame);
        page->addChild(made);
        ql::insertGroupingKeyAtIndexWithHeaderDetailsSummary(*made, text("Order"), 0, nullptr, make<QLTableRow>(), nullptr);
        ql::insertGroupingKeyAtIndexWithHeaderDetailsSummary(*made, text("customer.region"), 0, make<QLTableRow>(), nullptr,
                                                             make<QLTableRow>());
        made->setPageBreakGroupIndex(0);
        ql::addSortOrdering(*made, QLSortOrdering::orderingWithKeyOrdering(text("amount"), QLSortOrdering::descending));
        ql::addSortOrdering(*made, QLSortOrdering::orderingWithKeyOrdering(text("date"), QLSortOrdering::ascending));
        return made;
    };
    Ref<QLTable> plain = table(NSMakeRect(30, 420, 260, 260));
    Ref<QLTable> edited = table(NSMakeRect(310, 420, 260, 260));
    auto* structured = dynamic_cast<QLTableRow*>(edited->childWithTitle(text("Order Details").get()).get());
    ASSERT_TRUE(structured);
    structured->setStructured(true);
    view->setDocumentInfo(document);
    view->superSelectShape(edited.get());

    Ref<GroupInspector> group = make<GroupInspector>();
    Ref<SortInspector> sort = make<SortInspector>();
    auto groupView = ref_cast<NSView>(group->inspectorForInspectorView(nullptr));
    auto sortView = ref_cast<NSView>(sort->inspectorForInspectorView(nullptr));
    ASSERT_TRUE(groupView && sortView);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(490, 40, 530, 190), NSTitledWindowMask, NSBackingStoreBuffered, false);
    panel->setTitle(*text("Grouping and Sorting"));
    panel->contentView()->addSubview(groupView);
    sortView->setFrameOrigin(NSMakePoint(266, 0));
    panel->contentView()->addSubview(sortView);
    group->resetInspector(nullptr);
    sort->resetInspector(nullptr);
    panel->orderFront();
    view->setNeedsDisplay(true);
    settle();
    QImage image = screenshot("tables-bars-inspectors");

    // The page as the view draws it (image rows run downwards from the view's top).
    NSRect shown = view->visibleRect();
    Ref<NSBitmapImageRep> bitmap = view->window()->bitmapOfRect(view->convertRectToView(shown, nullptr));
    ASSERT_TRUE(bitmap);
    QImage page72(reinterpret_cast<const uchar*>(bitmap->bitmapPlane()->view().data()), bitmap->pixelsWide(),
                  bitmap->pixelsHigh(), static_cast<qsizetype>(bitmap->bytesPerRow()), QImage::Format_RGBA8888);
    auto at = [&](QLShape& shape, float x, float y) {
        NSPoint inView = shape.convertPointToShape(NSMakePoint(x, y), nullptr);
        int column = static_cast<int>(inView.x - NSMinX(shown));
        int row = view->isFlipped() ? static_cast<int>(inView.y - NSMinY(shown)) : static_cast<int>(NSMaxY(shown) - inView.y);
        return qGray(page72.pixel(column, row));
    };
    // The free space below the last bar of each table: white 11/12.
    EXPECT_NEAR(234, at(*plain, 0, -125), 4);
    // A plain bar is light grey; the edited table's rows show their version boxes (white 0.84).
    EXPECT_NEAR(170, at(*plain, 100, NSMidY(plain->resizeBarBoundsForChildAtIndex(0))), 4);
    ql::VersionBoxPlace place = ql::versionBoxPlaceForBar(edited->resizeBarBoundsForChildAtIndex(1), *structured);
    EXPECT_NEAR(214, at(*edited, place.boxX + 2.5f, NSMaxY(edited->resizeBarBoundsForChildAtIndex(1)) - 8), 4);
    // The grouping list holds the two keys, the page-break mark (red) on the outer one.
    EXPECT_EQ(2, group->groupMatrix().numberOfRows());
    EXPECT_EQ(2, sort->sortMatrix().numberOfRows());
    EXPECT_EQ(1, group->groupMatrix().cellAtRowColumn(0, 0)->tag());
    panel->close();
}
