// A table on screen: the free space below its rows, its bars (plain, or as buttons with the
// rows' version and structure boxes while it is super-selected) and the dark red frame of a
// table inside a table group, read back from the window's pixels.
#include "tests/designer/editor/EditorFixture.h"

#include "designer/tools/QLSplitShape+Tools.h"

#include "engine/graphics/QLColor.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableGroup.h"
#include "engine/model/QLTableRow.h"

#include "platform/foundation/NSArray.h"

#include <QColor>

#include <algorithm>

namespace {

// A table 200 by 200 centred at (300, 400) with rows 50 and 30 high (bars at y 34..50 and
// -12..4 in its coordinates), on a page of 612 by 792 whose image rows run downwards.
struct TablePage {
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<QLShape> page = QLShape::shape();
    Ref<QLTable> table = make<QLTable>();
    Ref<QLTableRow> structured = make<QLTableRow>();

    TablePage()
    {
        page->setBounds(NSMakeRect(0, 0, 612, 792));
        page->setDrawsFill(false);
        document->pages()->addObject(page);
        table->setBoundsInParentCoords(NSMakeRect(200, 300, 200, 200));
        table->setDrawsFill(false);
        table->setDrawsStroke(false);
        Ref<QLTableRow> plain = make<QLTableRow>();
        plain->setHeight(50);
        structured->setHeight(30);
        structured->setStructured(true);
        table->addChildWithTitle(plain, NSString::stringWithUTF8String("Order Details"));
        table->addChildWithTitle(structured, NSString::stringWithUTF8String("Order Summary"));
        page->addChild(table);
    }
};

// The pixel at the table's (x, y).
QColor at(const QImage& image, float x, float y)
{
    return image.pixelColor(static_cast<int>(300 + x), static_cast<int>(792 - (400 + y)));
}

int grey(const QColor& colour)
{
    return colour.green();
}

// A hairline may straddle two pixel rows: the darkest of the rows around the table's y.
QColor darkestAcross(const QImage& image, float x, float y)
{
    QColor darkest = at(image, x, y);
    for (float dy : {-1.0f, 1.0f}) {
        QColor other = at(image, x, y + dy);
        if (other.lightness() < darkest.lightness())
            darkest = other;
    }
    return darkest;
}

class TableDrawingTest : public EditorTest {};

} // namespace

TEST_F(TableDrawingTest, APlainTableShowsGreyBarsTitlesAndItsFreeSpace)
{
    TablePage fixture;
    Ref<DrawView> view = viewShowing(fixture.document);
    QImage image = render(*view);
    keep(image, "table-plain");
    // The free space below the last bar: white 11/12.
    EXPECT_NEAR(234, grey(at(image, 50, -60)), 3);
    // A bar away from its title: light grey; the rows themselves stay clear.
    EXPECT_NEAR(170, grey(at(image, 60, 42)), 3);
    EXPECT_EQ(255, grey(at(image, 60, 75)));
    // The title "Order Details" in black on bar 0, from x -90.
    EXPECT_GT(darkShare(image, QRect(210, 792 - 450, 70, 14), 100), 0.05);
    // The frame of the bounds in dark grey.
    EXPECT_LT(grey(darkestAcross(image, 0, 100)), 175);
    EXPECT_LT(grey(darkestAcross(image, 0, -100)), 175);
}

TEST_F(TableDrawingTest, ASuperSelectedTableShowsTheVersionsAndTheStructureOfItsRows)
{
    TablePage fixture;
    Ref<DrawView> view = viewShowing(fixture.document);
    view->superSelectShape(fixture.table.get());
    QImage image = render(*view);
    keep(image, "table-super-selected");
    // The version box of the structured row (bar 1, from y -12): filled white 0.84 beside its
    // two column rules.
    ql::VersionBoxPlace place = ql::versionBoxPlaceForBar(fixture.table->resizeBarBoundsForChildAtIndex(1), *fixture.structured);
    float boxBottom = 4 - 12;
    EXPECT_NEAR(214, grey(at(image, place.boxX + 2.5f, boxBottom + 4)), 3);
    EXPECT_LT(grey(at(image, place.boxX + 5.2f, boxBottom + 4)), 120);
    EXPECT_LT(grey(at(image, place.boxX + 10.2f, boxBottom + 4)), 120);
    // The plain row's box has no rules.
    Ref<QLShape> plainRow = fixture.table->childWithTitle(NSString::stringWithUTF8String("Order Details").get());
    ql::VersionBoxPlace plain = ql::versionBoxPlaceForBar(fixture.table->resizeBarBoundsForChildAtIndex(0), *plainRow);
    EXPECT_NEAR(214, grey(at(image, plain.boxX + 5.2f, 50 - 12 + 4)), 3);
    // The version name "Standard" right of the box, in black.
    EXPECT_GT(darkShare(image, QRect(static_cast<int>(300 + place.versionX), 792 - (400 + 4), 50, 12), 100), 0.05);
}

TEST_F(TableDrawingTest, ATableInATableGroupIsFramedInDarkRed)
{
    TablePage fixture;
    Ref<QLTableGroup> group = make<QLTableGroup>();
    group->setBoundsInParentCoords(NSMakeRect(200, 300, 200, 200));
    fixture.page->removeChild(fixture.table);
    fixture.page->addChild(group);
    group->addPeerTableAfterTable(fixture.table, nullptr);
    Ref<DrawView> view = viewShowing(fixture.document);
    QImage image = render(*view);
    keep(image, "table-in-group");
    QColor frame = darkestAcross(image, 0, 100);
    EXPECT_GT(frame.red(), frame.green() + 30);
    EXPECT_EQ(frame.green(), frame.blue());
    // Outside a group the same edge is grey.
    group->removeChild(fixture.table);
    fixture.page->addChild(fixture.table);
    QColor plain = darkestAcross(render(*view), 0, 100);
    EXPECT_EQ(plain.red(), plain.green());
}

TEST_F(TableDrawingTest, AStructuredRowRulesItsColumnsASelectedRowIsFramedInRedAndCellsStayInside)
{
    TablePage fixture;
    // The plain row (y 50 to 100) holds a black box reaching 30 beyond its top.
    Ref<QLShape> plainRow = fixture.table->childWithTitle(NSString::stringWithUTF8String("Order Details").get());
    Ref<QLRect> box = make<QLRect>();
    box->setBoundsInParentCoords(NSMakeRect(-20, 5, 40, 50));
    box->setDrawsFill(true);
    box->setColor(QLColor::colorWithDeviceWhiteAlpha(0, 1));
    plainRow->addChild(box);
    Ref<DrawView> view = viewShowing(fixture.document);
    QImage image = render(*view);
    keep(image, "table-row-columns");
    EXPECT_LT(grey(at(image, 0, 90)), 60);
    EXPECT_GT(grey(at(image, 0, 115)), 200);
    // The structured row (y 4 to 34) has four columns 50 wide: dark grey rules between them (a
    // hairline wide 1 on a pixel edge greys two pixels half), none inside.
    auto darkestAlong = [&](float x) {
        int darkest = 255;
        for (float dx : {-1.0f, 0.0f, 1.0f})
            darkest = std::min(darkest, grey(at(image, x + dx, 19)));
        return darkest;
    };
    for (float x : {-50.0f, 0.0f, 50.0f})
        EXPECT_LT(darkestAlong(x), 200) << x;
    EXPECT_EQ(255, grey(at(image, -25, 19)));
    EXPECT_EQ(255, grey(at(image, -97.5f, 19)));

    // Super-selected, the row is framed in red just inside its left edge.
    view->superSelectShape(fixture.structured.get());
    image = render(*view);
    keep(image, "table-row-super-selected");
    QColor frame = at(image, -97.5f, 19);
    EXPECT_GT(frame.red(), frame.green() + 100);
}
