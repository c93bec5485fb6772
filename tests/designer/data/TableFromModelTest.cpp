// Tables made from data: a model file dropped on the view or chosen from the menu (through the
// entity panel), a model property dragged from the model editor, an entity name typed in.
#include "designer/data/EntityFromModelPanel.h"
#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/tools/DrawView+Reports.h"

#include "tests/designer/DesignerFixture.h"
#include "tests/designer/data/DataTestSupport.h"

#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLEOFDataSource.h"

#include "platform/kit/NSDragging.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSPasteboard.h"

namespace {

// Drops and menu actions are sent to the main view by selector, and their result is read back from
// the page's children through tables(). The panels they open are answered while the call runs, so
// key events and the file panel's answer have to be queued before it. A test then compares the
// name, data source and position of the table with what it put in.
class TableFromModelTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        DrawViewManager::sharedManager()->newDocument(nullptr);
        // Looked up only after newDocument, so that this is the view of the document just opened.
        view = Ref<DrawView>(DrawView::mainDrawView());
        ASSERT_TRUE(view);
        // The global takes a bare pointer, so each test points it at the undo manager of its own
        // view.
        ql::undoManager = view->undoManager().get();
    }
    void TearDown() override
    {
        // Let go of the view before the base class takes the rest down, so the fixture does not
        // keep it alive past that.
        view = nullptr;
        DesignerTest::TearDown();
    }

    // The point is given in view coordinates, but a drag reports its place in the window, so it is
    // converted first. Without a pasteboard the shared drag pasteboard is used with whatever it
    // holds at that moment.
    Ref<NSDraggingInfo> dropAt(NSPoint viewPoint, Ref<NSPasteboard> pasteboard = nullptr)
    {
        NSPoint location = view->convertPointToView(viewPoint, nullptr);
        return NSDraggingInfo::draggingInfo(view->window(), pasteboard ? pasteboard : NSPasteboard::pasteboardWithName(NSDragPboard),
                                            location, location, nullptr, NSDragOperationGeneric);
    }
    // Looks only at direct children of the page, in child order. The pointers are borrowed from
    // the page, so they are good only while it keeps the tables.
    std::vector<QLTable*> tables() const
    {
        std::vector<QLTable*> found;
        Ref<NSArray> children = view->mainShape()->children();
        for (const Ref<NSObject>& child : *children)
            if (auto* table = dynamic_cast<QLTable*>(child.get()))
                found.push_back(table);
        return found;
    }
    // One key-down event carries the whole string. It goes to the end of the queue, so text queued
    // first and Return queued second are read in that order.
    static void queueKeys(const char* characters)
    {
        Ref<NSString> keys = text(characters);
        NSApp->postEvent(NSEvent::keyEvent(NSKeyDown, NSZeroPoint, 0, 0, 0, *keys, *keys, false, 0), false);
    }

    Ref<DrawView> view;
};

} // namespace

TEST_F(TableFromModelTest, ATableIsCentredOnThePointGroupedOnItsKeyPathWithOneDetailsRow)
{
    struct Row {
        bool structured;
    };
    // Both passes use the same document, and the first table stays on the page. The checks
    // therefore go through the returned table and not through a count.
    for (Row row : {Row {false}, Row {true}}) {
        SCOPED_TRACE(row.structured);
        auto dataSource = make<QLDataSource>();
        dataSource->setEntityName(text("Order"));
        NSPoint point = NSMakePoint(300, 400);
        Ref<QLTable> table = ql::addTableAtPointWithDataSource(*view, point, *dataSource, row.structured);
        ASSERT_TRUE(table);
        NSRect bounds = table->boundsInParentCoords();
        EXPECT_FLOAT_EQ(200, bounds.size.width);
        EXPECT_FLOAT_EQ(100, bounds.size.height);
        // The table's bounds are in page coordinates and the point is in view coordinates, so the
        // point is converted before the two are compared. Where both systems coincide, a 200 by
        // 100 table centred on (300, 400) covers x 200 to 400 and y 350 to 450.
        NSPoint centre = view->mainShape()->convertPointFromShape(point, nullptr);
        EXPECT_FLOAT_EQ(centre.x, NSMidX(bounds));
        EXPECT_FLOAT_EQ(centre.y, NSMidY(bounds));
        EXPECT_EQ("Order", table->name()->UTF8String());
        // Compared by address: the table has to hold the very data source it was given.
        EXPECT_EQ(dataSource.get(), table->dataSource().get());
        ASSERT_EQ(1u, table->groupingKeys()->count());
        EXPECT_EQ("Order", ref_cast<NSString>(table->groupingKeys()->objectAtIndex(0))->UTF8String());
        ASSERT_EQ(1u, table->children()->count());
        // The entity name doubles as the grouping key, so it also finds the details row, which is
        // the one child counted above.
        Ref<QLTableRow> details = table->detailsRowForKey(text("Order").get());
        ASSERT_TRUE(details);
        EXPECT_EQ(row.structured, details->structured());
        EXPECT_EQ(table.get(), view->selectedShape());
        EXPECT_EQ("Undo Add Table", view->undoManager()->undoTitle()->UTF8String());
    }
}

TEST_F(TableFromModelTest, ADroppedModelFileAsksForTheEntityAndAddsItsTable)
{
    std::string model = copySalesModel(folder());
    // Return takes the first entity, selected when the panel opens.
    queueKeys("\r");
    NSPoint point = NSMakePoint(200, 300);
    // The handler is reached by its name alone, so the test first makes sure that the view answers
    // to it.
    ASSERT_TRUE(view->respondsToSelector(SEL("acceptEomodeldFile:fromDraggingInfo:")));
    view->performSelector(SEL("acceptEomodeldFile:fromDraggingInfo:"), text(model + "/index.eomodeld"), dropAt(point));
    ASSERT_EQ(1u, tables().size());
    QLTable& table = *tables()[0];
    EXPECT_EQ("Customer", table.name()->UTF8String());
    auto* dataSource = dynamic_cast<QLEOFDataSource*>(table.dataSource().get());
    ASSERT_TRUE(dataSource);
    // The index file stands for its model.
    EXPECT_EQ(model, dataSource->modelPath()->UTF8String());
    EXPECT_FLOAT_EQ(view->mainShape()->convertPointFromShape(point, nullptr).x, NSMidX(table.boundsInParentCoords()));

    // Cancelled, nothing is added.
    queueKeys("\x1B");
    // This time the drop names the model folder itself and Escape closes the panel. The count
    // stays at the one table from the first drop.
    view->performSelector(SEL("acceptEomodeldFile:fromDraggingInfo:"), text(model), dropAt(point));
    EXPECT_EQ(1u, tables().size());
}

TEST_F(TableFromModelTest, AModelPropertyDragAddsATableForItsEntity)
{
    std::string model = copySalesModel(folder());
    struct Row {
        const char* propertyList;
        bool adds;
    };
    // The expected form is a list holding one pair of model path and entity name, with the path
    // quoted. The string has to outlive the rows, since the first row keeps only a pointer into
    // it.
    const std::string property = "((\"" + model + "\", Order))";
    // The refused lists fail in different ways: an entry that is no pair, a pair without an
    // entity, and a dictionary in place of a list.
    const Row rows[] = {{property.c_str(), true}, {"(Order)", false}, {"((\"/a\"))", false}, {"{ a = b; }", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.propertyList);
        // Each row starts without tables, so the count afterwards is exactly 0 or 1. tables()
        // returns its own vector, so removing children does not disturb the loop.
        for (QLTable* table : tables())
            view->mainShape()->removeChild(Ref<QLShape>(table));
        Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName(NSDragPboard);
        // A pasteboard takes data only for types declared beforehand, so this comes before the
        // string is set.
        pasteboard->declareTypes({EOModelPropertyPboardType});
        pasteboard->setStringForType(*text(row.propertyList), EOModelPropertyPboardType);
        Ref<NSDraggingInfo> info = dropAt(NSMakePoint(150, 150), pasteboard);
        view->performSelector(SEL("acceptEOModelPropertyData:fromDraggingInfo:"), pasteboard->dataForType(EOModelPropertyPboardType), info);
        ASSERT_EQ(row.adds ? 1u : 0u, tables().size());
        // A refused list leaves no table, and the checks below index the first one.
        if (!row.adds)
            continue;
        auto* dataSource = dynamic_cast<QLEOFDataSource*>(tables()[0]->dataSource().get());
        ASSERT_TRUE(dataSource);
        EXPECT_EQ(model, dataSource->modelPath()->UTF8String());
        EXPECT_EQ("Order", dataSource->entityName()->UTF8String());
        EXPECT_FALSE(tables()[0]->tableRowsDefaultToStructured());
    }
}

TEST_F(TableFromModelTest, AddTableAsksForTheRootEntityAndPutsTheTableInTheMiddle)
{
    // The name is typed into the panel and Return confirms it. Both events wait in the queue until
    // the action opens the panel.
    queueKeys("Order");
    queueKeys("\r");
    view->performSelector(SEL("addTable:"), Ref<NSObject>());
    ASSERT_EQ(1u, tables().size());
    QLTable& table = *tables()[0];
    EXPECT_EQ("Order", table.name()->UTF8String());
    // A typed name comes without a model, so the data source is a plain QLDataSource. The exact
    // class is compared, so a QLEOFDataSource would fail here.
    EXPECT_EQ(QLDataSource::staticClass(), table.dataSource()->classObject());
    NSPoint middle = view->mainShape()->convertPointFromShape(NSMakePoint(NSMidX(view->bounds()), NSMidY(view->bounds())), nullptr);
    EXPECT_FLOAT_EQ(middle.x, NSMidX(table.boundsInParentCoords()));
    EXPECT_FLOAT_EQ(middle.y, NSMidY(table.boundsInParentCoords()));
    // Escape has to discard the name even though it was already typed.
    queueKeys("Customer");
    queueKeys("\x1B");
    view->performSelector(SEL("addTable:"), Ref<NSObject>());
    EXPECT_EQ(1u, tables().size());
}

TEST_F(TableFromModelTest, AddTableFromModelOpensTheChosenModel)
{
    std::string model = copySalesModel(folder());
    // Two panels follow each other: the file panel takes this answer, then the entity panel reads
    // the queued Return and takes the first entity.
    panels->answerFilePanel({NSOKButton, {model}});
    queueKeys("\r");
    view->performSelector(SEL("addTableFromModel:"), Ref<NSObject>());
    ASSERT_EQ(1u, tables().size());
    EXPECT_EQ("Customer", tables()[0]->name()->UTF8String());
    ASSERT_EQ(1u, panels->filePanels().size());
    EXPECT_EQ(std::vector<std::string>{"eomodeld"}, panels->filePanels()[0].types);
    // A cancelled open panel adds nothing.
    panels->answerFilePanel({NSCancelButton, {}});
    // No key is queued for this call, because a cancelled file panel has to end the action before
    // an entity is asked for.
    view->performSelector(SEL("addTableFromModel:"), Ref<NSObject>());
    EXPECT_EQ(1u, tables().size());
}
