// Resizing table rows by their bars, and the clicks on a row's version name and structure box,
// with real mouse events through the select tool.
#include "tests/designer/tools/ToolsFixture.h"

#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLSplitShape+Tools.h"
#include "designer/tools/QLTable+Tools.h"

#include "engine/model/QLTable.h"
#include "engine/model/QLTableGroup.h"
#include "engine/model/QLTableRow.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSFont.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A table 200 by 200 centred at (300, 400) on the page, with rows 50 and 30 high: in the
// table's coordinates bar 0 spans y 34 to 50 and bar 1 y -12 to 4, leaving 88 free below.
class SplitShapeToolsTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        documentView();
        table = make<QLTable>();
        table->setBoundsInParentCoords(NSMakeRect(200, 300, 200, 200));
        view->mainShape()->addChild(table);
        for (float height : {50.0f, 30.0f}) {
            Ref<QLTableRow> row = make<QLTableRow>();
            row->setHeight(height);
            table->addChild(row);
            rows.push_back(row);
        }
        view->superSelectShape(table.get());
        view->undoManager()->emptyUndoManager();
    }

    // A point on the page at the table's (x, y).
    static NSPoint onPage(float x, float y) { return NSMakePoint(300 + x, 400 + y); }

    Ref<QLTable> table;
    std::vector<Ref<QLTableRow>> rows;
};

} // namespace

TEST_F(SplitShapeToolsTest, ABarDragResizesTheRowWithinTheFreeSpaceInOneUndoStep)
{
    struct Case {
        const char* name;
        std::vector<float> drag; // the y of each point, in the table's coordinates
        float height;            // of row 0 afterwards
    };
    const Case cases[] = {
        {"down 30 grows by 30", {42, 12}, 80},
        {"down in steps", {42, 32, 22, 12}, 80},
        {"down beyond the free space stops at it", {42, -200}, 138},
        {"down beyond, then up while below the bar: nothing", {42, -200, -150}, 138},
        {"down beyond, then up past the bar: the bar follows", {42, -200, -20}, 112},
        {"up 20 shrinks by 20", {42, 62}, 30},
        {"up beyond the row stops at 0", {42, 142}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.drag.size() == 2)
            drag({onPage(0, c.drag[0]), onPage(0, c.drag[1])});
        else if (c.drag.size() == 3)
            drag({onPage(0, c.drag[0]), onPage(0, c.drag[1]), onPage(0, c.drag[2])});
        else
            drag({onPage(0, c.drag[0]), onPage(0, c.drag[1]), onPage(0, c.drag[2]), onPage(0, c.drag[3])});
        EXPECT_FLOAT_EQ(c.height, rows[0]->height());
        EXPECT_FLOAT_EQ(30, rows[1]->height());
        // The rows stay stacked from the top edge.
        EXPECT_FLOAT_EQ(100 - c.height / 2, rows[0]->convertPointToShape(NSZeroPoint, table.get()).y);
        EXPECT_FLOAT_EQ(100 - c.height - 16 - 15, rows[1]->convertPointToShape(NSZeroPoint, table.get()).y);
        // The release super-selects the row above the bar.
        EXPECT_EQ(rows[0].get(), view->superSelectedShape());
        ASSERT_EQ(1u, view->undoManager()->undos().size());
        EXPECT_EQ("Undo Resize Table Row", undoTitle());
        undo();
        EXPECT_FLOAT_EQ(50, rows[0]->height());
        EXPECT_FLOAT_EQ(75, rows[0]->convertPointToShape(NSZeroPoint, table.get()).y);
        EXPECT_FLOAT_EQ(19, rows[1]->convertPointToShape(NSZeroPoint, table.get()).y);
        view->undoManager()->emptyUndoManager();
        view->superSelectShape(table.get());
    }
}

TEST_F(SplitShapeToolsTest, APressOffTheBarsResizesNothing)
{
    // In the free space below the last bar.
    drag({onPage(0, -50), onPage(0, -80)});
    EXPECT_FLOAT_EQ(50, rows[0]->height());
    EXPECT_FLOAT_EQ(30, rows[1]->height());
    EXPECT_FALSE(view->undoManager()->hasUndos());
}

TEST_F(SplitShapeToolsTest, AClickOnTheStructureBoxTogglesTheRowsColumnsAndOneOnTheVersionNameSuperSelectsIt)
{
    float nameWidth = NSFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), 12)
                          ->widthOfString(*rows[0]->tableRowVersion());
    float versionX = 100 - nameWidth - 13;
    int box = static_cast<int>(versionX - 18);
    struct Case {
        const char* name;
        float x;
        bool toggles;
    };
    const Case cases[] = {
        {"the box's left edge", static_cast<float>(box) + 0.5f, true},
        {"inside the box", static_cast<float>(box) + 8, true},
        {"17 beyond the edge", static_cast<float>(box) + 17.5f, true},
        {"18 beyond the edge", static_cast<float>(box) + 18.5f, false},
        {"left of the box", static_cast<float>(box) - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->superSelectShape(table.get());
        bool before = rows[0]->structured();
        // Just right of the box lies the version name, whose menu pops up.
        if (c.x > versionX)
            panels->answerPopUpMenu({});
        click(onPage(c.x, 42));
        EXPECT_EQ(!before == c.toggles, rows[0]->structured() != before);
        EXPECT_EQ(c.toggles ? "Undo Structure Change" : "", undoTitle());
        if (c.toggles) {
            undo();
            EXPECT_EQ(before, rows[0]->structured());
        }
        view->undoManager()->emptyUndoManager();
    }
    // On the version name: the row is super-selected and its version menu pops up; choosing
    // "Add Reprint" there gives the row that version.
    view->superSelectShape(table.get());
    panels->answerPopUpMenu({});
    click(onPage(versionX + 2, 42));
    EXPECT_EQ(rows[0].get(), view->superSelectedShape());
    EXPECT_FALSE(rows[0]->structured());
    ASSERT_FALSE(panels->popUpMenus().empty());
    const std::vector<MenuEntry>& items = panels->popUpMenus().back().items;
    ASSERT_EQ(7u, items.size());
    EXPECT_EQ("Standard", items[0].title);
    EXPECT_EQ("Add Reprint", items[4].title);
    panels->answerPopUpMenu({4});
    view->superSelectShape(table.get());
    click(onPage(versionX + 2, 42));
    EXPECT_EQ("Reprint", std::string(rows[0]->tableRowVersion()->UTF8String()));
    EXPECT_EQ("Undo Version Change", undoTitle());
}

TEST_F(SplitShapeToolsTest, TheStructureBoxTakesBackEveryColumnItAddedInOneUndo)
{
    view->superSelectShape(table.get());
    float nameWidth = NSFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), 12)
                          ->widthOfString(*rows[0]->tableRowVersion());
    float box = std::trunc(100 - nameWidth - 13 - 18) + 8;
    click(onPage(box, 42));
    ASSERT_TRUE(rows[0]->structured());
    EXPECT_EQ(4u, rows[0]->childCount());
    undo();
    EXPECT_FALSE(rows[0]->structured());
    EXPECT_EQ(0u, rows[0]->childCount());
}

TEST_F(SplitShapeToolsTest, ATableInATableGroupHasNoHandlesOfItsOwn)
{
    EXPECT_EQ(8, table->handleCount());
    Ref<QLTableGroup> group = make<QLTableGroup>();
    group->setBoundsInParentCoords(NSMakeRect(200, 300, 200, 200));
    view->mainShape()->addChild(group);
    view->superSelectShape(view->mainShape());
    view->mainShape()->removeChild(table);
    group->addPeerTableAfterTable(table, nullptr);
    EXPECT_TRUE(ql::isInTableGroup(*table));
    EXPECT_EQ(0, table->handleCount());
    NSPoint corner = table->convertPointToShape(table->centerPointForHandleAtIndexIsSuperSelected(0, false), nullptr);
    EXPECT_EQ(QLShape::noHandle, table->indexOfHandleAtPointIsSuperSelected(corner, false));
}

TEST_F(SplitShapeToolsTest, ShapesDroppedOnAnUnstructuredRowOfTheEnteredTableGoIntoTheRow)
{
    NSRect inRow = rows[0]->bounds();
    NSPoint centre = rows[0]->convertPointToShape(NSMakePoint(NSMidX(inRow), NSMidY(inRow)), nullptr);
    EXPECT_EQ(rows[0].get(), view->firstSuperSelectedShapeThatAcceptsChildrenAtPoint(centre));
    EXPECT_EQ(table.get(), view->superSelectedShape());

    // A structured row's cells are its columns: what is dropped there goes onto the page.
    rows[0]->setStructured(true);
    EXPECT_EQ(view->mainShape(), view->firstSuperSelectedShapeThatAcceptsChildrenAtPoint(centre));
}
