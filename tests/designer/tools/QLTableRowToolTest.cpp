// Table rows in the designer: the row inspector, the menu of versions, and rows laid out as
// columns that make room for each other when one is resized.
#include "tests/designer/tools/ToolsFixture.h"

#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLShape+Structuring.h"
#include "designer/tools/QLTableRow+Tools.h"
#include "designer/tools/QLTableRowTool.h"
#include "designer/tools/QLTableTool.h"
#include "designer/widgets/QLInspectorView.h"

#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"
#include "engine/model/QLText.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/back/WindowServer.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A null string becomes "(nil)", so a missing title or version shows up as a readable mismatch
// instead of a null being dereferenced.
std::string text(const NSString* string)
{
    return string ? string->UTF8String() : "(nil)";
}

// Gives the menu's titles in order. A separator appears as "-" in the expected lists, which is why
// the version menu test also asks the item at index 1 whether it really is a separator.
std::vector<std::string> titles(const NSMenu& menu)
{
    std::vector<std::string> result;
    for (const Ref<NSMenuItem>& item : menu.itemArray())
        result.push_back(text(item->title().get()));
    return result;
}

// A table 400 wide centred at (300, 400) on the page with a details row 40 high under a header
// row 30 high, the table entered and the details row super-selected as a click on its bar does.
class TableRowToolTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        documentView();
        tool = QLTableRowTool::sharedInstance();
        table = make<QLTable>();
        table->setBoundsInParentCoords(NSMakeRect(100, 300, 400, 200));
        view->mainShape()->addChild(table);
        header = make<QLTableRow>();
        header->setHeight(30);
        table->addChild(header);
        row = make<QLTableRow>();
        row->setHeight(40);
        table->addChild(row);
        view->superSelectShape(row.get());
        // Building the fixture must not count as the user's work: with the stack emptied here,
        // hasUndos() and undoTitle() speak only of what the test itself does.
        view->undoManager()->emptyUndoManager();
    }

    // The inspector panel's path: the master inspector for the row, then the row inspector in
    // its accessory view, refreshed.
    void showInspector()
    {
        EXPECT_EQ(QLTableTool::sharedInstance()->masterShapeInspector(), manager->selectTool()->inspectorForInspectorView(nullptr));
        manager->selectTool()->resetInspector(nullptr);
        // A fatal assertion in a helper leaves only the helper, not the test that called it, so a
        // test goes on after a failure here.
        ASSERT_TRUE(tool->structuredSwitch());
    }

    // Asks for the menu anew on each call, so the titles follow the row's version at that moment.
    // The menu is asked for `row` whatever is selected in the view.
    Ref<NSMenu> menu() { return ql::tableRowMenuForEventInView(*row, nullptr, view.get()); }

    // What the user types into the input panel that is about to ask: the text and Return, or
    // Escape for nil.
    void answerInputPanel(const char* typed)
    {
        // A null and an empty text differ: nullptr sends Escape alone, "" sends Return alone, and
        // "Alpha" sends five letters and Return, six events in all. Each byte becomes a string of
        // its own, so the text has to be ASCII.
        std::string keys = typed ? std::string(typed) + "\r" : std::string("\x1b");
        for (char key : keys) {
            Ref<NSString> character = NSString::stringWithUTF8String(std::string(1, key));
            // The events go to the end of the queue, which keeps the letters in order. They wait
            // there until the panel reads them, so this helper has to run before the menu item
            // that opens the panel is chosen.
            NSApp->postEvent(NSEvent::keyEvent(NSKeyDown, NSZeroPoint, 0, 0, 0, *character, *character, false, 0), false);
        }
    }

    // Finds the item by its exact title and performs it. The reference keeps the item alive after
    // the temporary menu it came from is gone.
    void choose(const char* title)
    {
        Ref<NSMenuItem> item = menu()->itemWithTitle(*NSString::stringWithUTF8String(title));
        ASSERT_TRUE(item) << title;
        EXPECT_TRUE(item->performAction()) << title;
    }

    // Columns of the given widths, side by side from the row's left edge, the row structured.
    void columns(std::vector<float> widths)
    {
        float total = 0;
        for (float width : widths)
            total += width;
        row->setWidth(total);
        // The left edge is read once the row has its final width. A column's translation is its
        // centre, so widths {100, 100} put the centres 50 and 150 to the right of this edge.
        float x = row->minX();
        for (float width : widths) {
            Ref<QLText> column = make<QLText>();
            column->setWidth(width);
            column->setHeight(40);
            column->setTranslationX(x + width / 2);
            x += width;
            row->addChild(column);
        }
        // Structuring goes on after the columns are in place, so they are added with just the
        // widths asked for. Emptying the undo stack then leaves a later undo() with nothing but
        // the resize to take back.
        row->setStructured(true);
        view->undoManager()->emptyUndoManager();
    }

    // Counts by position from the left, not by the order of the children. The index isn't checked,
    // so it must be below the number of columns. The reference outlives the temporary list because
    // the row holds the shape.
    QLShape& column(std::size_t index) { return *ql::childrenFromLeftToRight(*row)[index]; }

    // The tests compare these widths exactly, without a tolerance, so the expected values are
    // whole numbers that a float holds precisely.
    std::vector<float> widths()
    {
        std::vector<float> result;
        for (QLShape* shape : ql::childrenFromLeftToRight(*row))
            result.push_back(shape->width());
        return result;
    }

    // The user drags an edge of the column: it is selected and resized, which the row hears.
    void resizeColumn(std::size_t index, float minX, float maxX)
    {
        // The shape is looked up before anything moves, so both changes reach the same column even
        // if the order from left to right were to change in between.
        QLShape& resized = column(index);
        view->selectShape(&resized);
        // The group closes when the helper returns, and the tests read the widths only after that.
        // What the neighbour gives up belongs to the same step, as one undo() brings back both
        // widths.
        QLUndoGroup group("Resize");
        // The edges are in the row's coordinates. Dragging the left edge of the last column from
        // 100 to 70 with the right edge at 200 gives a width of 130 and a centre of 135.
        resized.setWidthDeep(maxX - minX);
        resized.setTranslationX((minX + maxX) / 2);
    }

    Ref<QLTableRowTool> tool;
    Ref<QLTable> table;
    Ref<QLTableRow> header;
    Ref<QLTableRow> row;
};

} // namespace

TEST_F(TableRowToolTest, TheVersionMenuListsTheVersionsThenOffersWhatTheRowLacks)
{
    EXPECT_EQ((std::vector<std::string> {"Standard", "-", "Remove", "Add First Only", "Add Reprint", "Add Alternate",
                                         "Add Custom..."}),
              titles(*menu()));
    // The menu is held in a variable because the temporary that menu() returns need not outlive
    // the header of the loop, while its items are visited in the body.
    Ref<NSMenu> shown = menu();
    for (const Ref<NSMenuItem>& item : shown->itemArray()) {
        EXPECT_TRUE(item->keyEquivalent()->length() == 0);
        // The separator has nothing to perform, so the target is checked only for items with an
        // action.
        if (item->action()) {
            EXPECT_EQ(tool.get(), item->target());
        }
    }
    EXPECT_TRUE(menu()->itemAtIndex(1)->isSeparatorItem());

    // Adding a version moves its name from the offers below the separator to the list above it, so
    // "Add Reprint" is gone from the next menu.
    choose("Add Reprint");
    EXPECT_EQ("Reprint", text(row->tableRowVersion().get()));
    EXPECT_EQ("Undo Version Change", undoTitle());
    EXPECT_EQ((std::vector<std::string> {"Standard", "Reprint", "-", "Remove", "Add First Only", "Add Alternate",
                                         "Add Custom..."}),
              titles(*menu()));

    // A custom name sorts among the others; the standard version stays first.
    answerInputPanel("Alpha");
    choose("Add Custom...");
    EXPECT_EQ((std::vector<std::string> {"Standard", "Alpha", "Reprint", "-", "Remove", "Add First Only", "Add Alternate",
                                         "Add Custom..."}),
              titles(*menu()));
    // Choosing a listed version switches to it without removing the others. The row has to stay
    // super-selected, or the next action would no longer find it.
    choose("Standard");
    EXPECT_EQ("Standard", text(row->tableRowVersion().get()));
    EXPECT_EQ(row.get(), view->superSelectedShape());
}

TEST_F(TableRowToolTest, ANewVersionSelectsTheRowsCellsAndCanBeTakenBack)
{
    Ref<QLText> cell = make<QLText>();
    row->addChild(cell);
    view->undoManager()->emptyUndoManager();
    choose("Add First Only");
    ASSERT_EQ(1u, row->childCount());
    // The child is fetched again from the row, not taken from `cell`, because the new version may
    // hold a different object from the one added above.
    EXPECT_TRUE(view->isShapeSelected(*static_ref_cast<QLShape>(row->children()->objectAtIndex(0))));
    EXPECT_TRUE(row->hasVersion(*NSString::stringWithUTF8String("First Only")));
    undo();
    EXPECT_EQ("Standard", text(row->tableRowVersion().get()));
    EXPECT_FALSE(row->hasVersion(*NSString::stringWithUTF8String("First Only")));
    // Compares addresses: undo has to bring back the very cell the standard version had, not an
    // equal copy.
    EXPECT_EQ(cell.get(), row->children()->objectAtIndex(0).get());
}

TEST_F(TableRowToolTest, RemovingTheStandardVersionOnlyBeepsAndAnotherGoesInOneStep)
{
    WindowServer& server = WindowServer::sharedServer();
    // The window server is shared by the whole process, so beeps are counted from this starting
    // value and not from zero.
    int beeps = server.beepCount();
    choose("Remove");
    EXPECT_EQ(beeps + 1, server.beepCount());
    // A row without other versions may have no dictionary at all or an empty one, and both are
    // accepted.
    EXPECT_FALSE(row->alternates() && row->alternates()->count() > 0);
    EXPECT_FALSE(view->undoManager()->hasUndos());

    choose("Add Alternate");
    // Adding a version changes the selection to the row's cells, so the row is super-selected
    // again. The stack is then emptied to make the removal the only step, which a single undo()
    // must reverse.
    view->superSelectShape(row.get());
    view->undoManager()->emptyUndoManager();
    choose("Remove");
    EXPECT_EQ(beeps + 1, server.beepCount());
    EXPECT_EQ("Standard", text(row->tableRowVersion().get()));
    EXPECT_FALSE(row->hasVersion(*NSString::stringWithUTF8String("Alternate")));
    EXPECT_EQ("Undo Remove Version", undoTitle());
    undo();
    EXPECT_TRUE(row->hasVersion(*NSString::stringWithUTF8String("Alternate")));
}

TEST_F(TableRowToolTest, ACustomVersionIsNamedInTheInputPanelAndCancellingChangesNothing)
{
    answerInputPanel(nullptr);
    choose("Add Custom...");
    EXPECT_EQ("Standard", text(row->tableRowVersion().get()));
    EXPECT_FALSE(row->alternates() && row->alternates()->count() > 0);
    EXPECT_FALSE(view->undoManager()->hasUndos());

    // Return on an empty field is an answer without a name. Like Escape, it must leave no undo
    // step behind.
    answerInputPanel("");
    choose("Add Custom...");
    EXPECT_FALSE(view->undoManager()->hasUndos());

    answerInputPanel("Subtotal");
    choose("Add Custom...");
    EXPECT_EQ("Subtotal", text(row->tableRowVersion().get()));
    EXPECT_TRUE(row->hasCustomVersion());
}

TEST_F(TableRowToolTest, TheRowsMenuShowsOnARightClickOnTheRowItself)
{
    NSRect bounds = row->bounds();
    // The middle of the row keeps the click clear of its edges. The result serves as the event's
    // location, so it has to be in the window's coordinates.
    NSPoint inRow = row->convertPointToShape(NSMakePoint(NSMidX(bounds), NSMidY(bounds)), nullptr);
    Ref<NSEvent> event = NSEvent::mouseEvent(NSRightMouseUp, inRow, 0, 0, view->window()->windowNumber(), 0, 1, 1);
    Ref<NSMenu> shown = view->menuForEvent(*event);
    ASSERT_TRUE(shown);
    EXPECT_EQ("Standard", text(shown->itemAtIndex(0)->title().get()));
    // A row that is only in the table entered gives the menu of shapes, the row selected.
    view->superSelectShape(table.get());
    shown = view->menuForEvent(*event);
    // The menu may be missing or empty here. The only thing ruled out is a menu that begins with
    // "Standard", which would be the row's own.
    EXPECT_FALSE(shown && shown->numberOfItems() > 0 && text(shown->itemAtIndex(0)->title().get()) == "Standard");
    // Asking for the menu has a side effect: the same event that found the row super-selected
    // before now selects it inside the table.
    EXPECT_TRUE(view->isShapeSelected(*row));
}

TEST_F(TableRowToolTest, TheInspectorShowsTheRowAndEachControlChangesItUnderItsTitle)
{
    showInspector();
    EXPECT_EQ(NSOnState, tool->reprintWhenWrappedSwitch()->state());
    EXPECT_EQ(NSOnState, tool->stayWithChildrenSwitch()->state());
    EXPECT_EQ(1, tool->numberOfChildrenToStayWithTextField()->intValue());
    EXPECT_TRUE(tool->structuredSwitch()->isEnabled());
    // Synchronization and the number of columns mean something only for a structured row, so both
    // controls stay disabled until structuring is turned on below.
    EXPECT_FALSE(tool->syncStructureWithParentSwitch()->isEnabled());
    EXPECT_FALSE(tool->numberOfColumnsTextField()->isEnabled());

    tool->reprintWhenWrappedSwitch()->performClick();
    EXPECT_FALSE(row->reprintWhenWrapped());
    EXPECT_EQ("Undo Reprints When Wrapped Turned Off", undoTitle());
    tool->versionKeyTextField()->setStringValue(*NSString::stringWithUTF8String("kind"));
    // Setting a field's text sends no action, so the test hands the control to the tool itself. A
    // switch needs no such call, since performClick() both flips it and sends its action.
    tool->takeValueFromControl(tool->versionKeyTextField().get());
    EXPECT_EQ("kind", text(row->versionKey().get()));
    EXPECT_EQ("Undo Change Version Key", undoTitle());
    tool->stayWithChildrenSwitch()->performClick();
    // Turning the switch off is stored as a count of 0, not as a flag of its own. After the next
    // refresh the count's field is disabled to match.
    EXPECT_EQ(0, row->numberOfChildrenToStayWith());
    EXPECT_EQ("Undo Orphan Count Change", undoTitle());
    manager->selectTool()->resetInspector(nullptr);
    EXPECT_FALSE(tool->numberOfChildrenToStayWithTextField()->isEnabled());

    tool->structuredSwitch()->performClick();
    EXPECT_TRUE(row->structured());
    EXPECT_EQ("Undo Turn Table Row Structuring On", undoTitle());
    manager->selectTool()->resetInspector(nullptr);
    EXPECT_TRUE(tool->syncStructureWithParentSwitch()->isEnabled());
    EXPECT_EQ(4, tool->numberOfColumnsTextField()->intValue());
    tool->numberOfColumnsTextField()->setIntValue(2);
    tool->takeValueFromControl(tool->numberOfColumnsTextField().get());
    EXPECT_EQ(2, row->numberOfColumns());
    EXPECT_EQ("Undo Change Number of Columns", undoTitle());
    undo();
    EXPECT_EQ(4, row->numberOfColumns());
    tool->syncStructureWithParentSwitch()->performClick();
    EXPECT_TRUE(row->syncStructureWithParent());
    EXPECT_EQ("Undo Turn Structure Synchronization On", undoTitle());
}

TEST_F(TableRowToolTest, TheInspectorAndTheActionsWorkOnTheSameRowWhileOneOfItsCellsIsSelected)
{
    showInspector();
    Ref<QLText> cell = make<QLText>();
    row->addChild(cell);
    view->selectShape(cell.get());
    // With a cell selected, the row is found through the super-selection. With the table entered
    // it is the selected row, and with nothing selected in the table there is none, as the steps
    // below show in turn.
    EXPECT_EQ(row.get(), QLTableRowTool::tableRowOfMainView());
    choose("Add Reprint");
    EXPECT_EQ("Reprint", text(row->tableRowVersion().get()));
    EXPECT_EQ("Standard", text(header->tableRowVersion().get()));

    // A row selected in the entered table: the inspector shows it, and its menu changes it.
    view->superSelectShape(table.get());
    view->selectShape(header.get());
    EXPECT_EQ(header.get(), QLTableRowTool::tableRowOfMainView());
    // The menu is still built for `row`, yet it is the header that changes: the action looks up
    // its row in the main view when it runs instead of remembering the one the menu was made for.
    choose("Add First Only");
    EXPECT_EQ("First Only", text(header->tableRowVersion().get()));

    view->superSelectShape(table.get());
    EXPECT_EQ(nullptr, QLTableRowTool::tableRowOfMainView());
    tool->resetInspector(QLTableTool::sharedInstance()->accessoryInspector());
    EXPECT_FALSE(tool->structuredSwitch()->isEnabled());
    EXPECT_FALSE(tool->versionKeyTextField()->isEnabled());
}

TEST_F(TableRowToolTest, StructuringOnIsTakenBackByOneUndo)
{
    Ref<QLText> cell = make<QLText>();
    cell->setWidth(50);
    row->addChild(cell);
    showInspector();
    view->undoManager()->emptyUndoManager();
    tool->structuredSwitch()->performClick();
    ASSERT_TRUE(row->structured());
    EXPECT_EQ(1u, row->childCount());
    // The only cell is stretched from 50 to the whole row. The row's width is taken without its
    // sign, so only the size counts.
    EXPECT_FLOAT_EQ(std::fabs(row->width()), cell->width());
    // Turning structuring on and stretching the cell must share one group. As two steps, the first
    // undo would leave the row unstructured with a wide cell, or the reverse.
    EXPECT_EQ(1u, view->undoManager()->undos().size());
    undo();
    EXPECT_FALSE(row->structured());
    EXPECT_FLOAT_EQ(50, cell->width());

    // An empty row gets four columns, and loses them all again.
    row->removeChild(cell);
    view->undoManager()->emptyUndoManager();
    manager->selectTool()->resetInspector(nullptr);
    tool->structuredSwitch()->performClick();
    EXPECT_EQ(4u, row->childCount());
    undo();
    EXPECT_FALSE(row->structured());
    EXPECT_EQ(0u, row->childCount());
}

TEST_F(TableRowToolTest, AResizedColumnTakesItsRoomFromItsNeighbourButNeverBelowTwenty)
{
    struct Case {
        const char* name;
        std::size_t column;
        float minX, maxX; // the resized column's new edges, from the row's left edge
        std::vector<float> widths;
    };
    // The two columns share 200. Widening the first to 130 leaves 70. Widening it to 190 would
    // leave 10, so the second keeps 20 and the first gets 180. Narrowing the last to 5 is held at
    // 20 in the same way.
    const Case cases[] = {
        {"first widened by 30", 0, 0, 130, {130, 70}},
        {"first widened by 90: the second keeps 20", 0, 0, 190, {180, 20}},
        {"left edge of the last dragged left by 30", 1, 70, 200, {70, 130}},
        {"the last narrowed to 5 on its left edge", 1, 195, 200, {180, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over: the old columns go and structuring is turned off, so that
        // columns() can lay out its 100 and 100 undisturbed.
        row->removeChildren();
        row->setStructured(false);
        columns({100, 100});
        float left = row->minX();
        resizeColumn(c.column, left + c.minX, left + c.maxX);
        EXPECT_EQ(c.widths, widths());
        // Side by side across the row, as high as the row.
        EXPECT_FLOAT_EQ(left, column(0).minXInParentCoords());
        EXPECT_FLOAT_EQ(column(0).maxXInParentCoords(), column(1).minXInParentCoords());
        EXPECT_FLOAT_EQ(40, column(1).height());
        undo();
        EXPECT_EQ((std::vector<float> {100, 100}), widths());
    }
}

TEST_F(TableRowToolTest, ARowOfColumnsWithoutWidthSharesItsWidthEqually)
{
    // The widths add up to 0, so sharing out the row in proportion to them would divide by zero.
    // The row is then set to 200 and each column must get 200 / 4 = 50.
    columns({0, 0, 0, 0});
    row->setWidth(200);
    ql::arrange(*row);
    EXPECT_EQ((std::vector<float> {50, 50, 50, 50}), widths());
    // A division by zero could also leave a column at an infinite or undefined position, which the
    // widths alone would not show.
    for (QLShape* shape : ql::childrenFromLeftToRight(*row))
        EXPECT_TRUE(std::isfinite(shape->translationX()));
}

TEST_F(TableRowToolTest, ASingleResizedColumnHasNoNeighbourAndKeepsFillingTheRow)
{
    columns({200});
    float left = row->minX();
    resizeColumn(0, left, left + 150);
    // The column was set to 150, but no neighbour can take the other 50, so it goes back to 200.
    EXPECT_EQ((std::vector<float> {200}), widths());
    EXPECT_FLOAT_EQ(left, column(0).minXInParentCoords());
}

TEST_F(TableRowToolTest, AlternatesAndTheRowAboveFollowTheColumns)
{
    columns({100, 100});
    {
        QLUndoGroup group("Version Change");
        // From here the row shows "Reprint", and the standard version with its two columns is kept
        // in storage, where the end of the test looks it up.
        row->setTableRowVersion(NSString::stringWithUTF8String("Reprint"));
    }
    view->superSelectShape(row.get());
    // The row above, structured alike, follows this row's columns.
    header->setWidth(200);
    for (int index = 0; index < 2; ++index) {
        Ref<QLText> cell = make<QLText>();
        cell->setWidth(100);
        // Centres the two cells at 50 and 150 from the left edge, the same columns as in the row
        // below, before structuring is turned on.
        cell->setTranslationX(header->minX() + 50 + 100 * index);
        header->addChild(cell);
    }
    header->setStructured(true);
    row->setSyncStructureWithParent(true);
    float left = row->minX();
    resizeColumn(0, left, left + 150);
    EXPECT_EQ((std::vector<float> {150, 50}), widths());
    // The row above counts as the parent, not the table that holds both. The header is the first
    // row and so has none.
    EXPECT_EQ(header.get(), ql::parentTableRow(*row));
    EXPECT_EQ(nullptr, ql::parentTableRow(*header));
    std::vector<QLShape*> above = ql::childrenFromLeftToRight(*header);
    EXPECT_FLOAT_EQ(150, above[0]->width());
    EXPECT_FLOAT_EQ(50, above[1]->width());
    Ref<QLShape> standard = row->storedVersion(*NSString::stringWithUTF8String("Standard"));
    ASSERT_TRUE(standard);
    std::vector<QLShape*> stored = ql::childrenFromLeftToRight(*standard);
    ASSERT_EQ(2u, stored.size());
    EXPECT_FLOAT_EQ(150, stored[0]->width());
    // Position has to follow as well as width, or the stored version would come back with columns
    // of the right size in the wrong place.
    EXPECT_FLOAT_EQ(column(0).translationX(), stored[0]->translationX());
}

TEST_F(TableRowToolTest, ACellPutIntoARowGrowsWithItsContentsButUndoKeepsItsSetting)
{
    Ref<QLText> cell = make<QLText>();
    ASSERT_FALSE(cell->heightSizesToFit());
    {
        QLUndoGroup group("Add Cell");
        row->addChild(cell);
    }
    EXPECT_TRUE(cell->heightSizesToFit());
    {
        QLUndoGroup group("Fixed Height");
        // A separate group, so that the undo below takes back only the removal and this setting
        // stays as the user's last choice.
        cell->setHeightSizesToFit(false);
    }
    {
        QLUndoGroup group("Remove Cell");
        row->removeChild(cell);
    }
    undo();
    ASSERT_EQ(cell.get(), row->children()->lastObject().get());
    // Undo puts the cell back into the row, but unlike the first time this must not turn the
    // setting on, or the user's fixed height would be lost.
    EXPECT_FALSE(cell->heightSizesToFit());
    // Elsewhere a shape keeps its setting.
    Ref<QLText> loose = make<QLText>();
    view->mainShape()->addChild(loose);
    EXPECT_FALSE(loose->heightSizesToFit());
}
