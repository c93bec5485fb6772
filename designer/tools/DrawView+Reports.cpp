/*
 * Turns a dropped model file, a dragged model property, a typed entity name or a model picked in
 * an open panel into a table on the page. All four routes end in addTableAtPointWithDataSource,
 * which finishes the table before adding it to the page and selecting it. The two routes that
 * start from a model file first pass through addTableFromModelAtPath, where a modal panel supplies
 * the data source. Points travel in the view's coordinates and become page coordinates only in
 * that last step.
 */
#include "designer/tools/DrawView+Reports.h"

#include "designer/data/EntityFromModelPanel.h"
#include "designer/data/QLModelGroup+Quillora.h"
#include "designer/editor/DrawView.h"
#include "designer/tools/QLTable+Tools.h"
#include "designer/widgets/QLInputPanel.h"

#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLEOFDataSource.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSSavePanel.h"

namespace {

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// The middle in the view's own coordinates, the same space into which the drop handlers convert,
// so menu commands and drops can share the functions that add tables.
NSPoint viewCentre(const DrawView& view)
{
    NSRect bounds = view.bounds();
    return NSMakePoint(NSMidX(bounds), NSMidY(bounds));
}

void acceptEomodeldFile(DrawView& view, NSObject* pathObject, NSObject* infoObject)
{
    // The arguments arrive as plain objects; a null or one of another class fails its cast, and
    // the drop is then ignored.
    auto* path = dynamic_cast<NSString*>(pathObject);
    auto* info = dynamic_cast<NSDraggingInfo*>(infoObject);
    if (path && info)
        ql::addTableFromModelAtPath(view, *path, view.convertPointFromView(info->draggingLocation(), nullptr));
}

// The model editor's property: a list whose first element lists the model path and the entity.
// Anything else on the pasteboard adds nothing.
void acceptEOModelPropertyData(DrawView& view, NSObject*, NSObject* infoObject)
{
    auto* info = dynamic_cast<NSDraggingInfo*>(infoObject);
    // This reference holds the outer list while the raw pointers below reach into it.
    Ref<NSObject> list = info ? info->draggingPasteboard()->propertyListForType(EOModelPropertyPboardType) : nullptr;
    auto* properties = dynamic_cast<NSArray*>(list.get());
    // Each cast depends on the one before and passes a null on, so the single test of entityName
    // covers missing drag info, an empty list, an inner list of fewer than two items and items of
    // the wrong class. Elements of the outer list after the first are not read.
    auto* property = properties && properties->count() ? dynamic_cast<NSArray*>(properties->objectAtIndex(0).get()) : nullptr;
    auto* modelPath = property && property->count() >= 2 ? dynamic_cast<NSString*>(property->objectAtIndex(0).get()) : nullptr;
    auto* entityName = modelPath ? dynamic_cast<NSString*>(property->objectAtIndex(1).get()) : nullptr;
    if (!entityName || entityName->length() == 0)
        return;
    auto dataSource = make<QLEOFDataSource>();
    dataSource->setModelPath(NSString::stringWithString(*modelPath));
    dataSource->setEntityName(NSString::stringWithString(*entityName));
    ql::addTableAtPointWithDataSource(view, view.convertPointFromView(info->draggingLocation(), nullptr), *dataSource, false);
}

} // namespace

void ql::registerDrawViewReportMethods()
{
    Class& record = *DrawView::staticClass();
    record.addMethod("acceptEomodeldFile:fromDraggingInfo:", &acceptEomodeldFile);
    record.addMethod("acceptEOModelPropertyData:fromDraggingInfo:", &acceptEOModelPropertyData);
    record.addMethod("addTable:", &ql::addTable);
    record.addMethod("addTableFromModel:", &ql::addTableFromModel);
}

Ref<QLTable> ql::addTableAtPointWithDataSource(DrawView& view, NSPoint point, QLDataSource& dataSource, bool structured)
{
    QLShape* page = view.mainShape();
    if (!page)
        return nullptr;
    // The page has its own coordinate system, and the frame below is set in it because the page
    // becomes the table's parent.
    NSPoint centre = page->convertPointFromShape(point, nullptr);
    Ref<NSString> keyPath = dataSource.entityKeyPath();
    auto table = make<QLTable>();
    // Half the size is taken off each way: a centre of (300, 200) gives a table from (200, 150) to
    // (400, 250).
    table->setBoundsInParentCoords(NSMakeRect(centre.x - 100, centre.y - 50, 200, 100));
    table->setName(keyPath);
    table->setDataSource(Ref<QLDataSource>(&dataSource));
    table->setTableRowsDefaultToStructured(structured);
    auto details = make<QLTableRow>();
    details->setStructured(structured);
    // The key path serves as both the table's name and its first grouping key. The nulls stand for
    // the header and summary rows, so only a details row is supplied.
    ql::insertGroupingKeyAtIndexWithHeaderDetailsSummary(*table, keyPath, 0, nullptr, details, nullptr);
    {
        // The braces close the group straight after the child is added, which leaves the tool
        // change and the selection outside "Add Table".
        QLUndoGroup group("Add Table");
        page->addChild(table);
    }
    DrawView::sendToToolManager("setCurrentToolToSelectTool", nullptr);
    view.selectShape(table.get());
    view.setNeedsDisplay(true);
    return table;
}

bool ql::addTableFromModelAtPath(DrawView& view, const NSString& modelPath, NSPoint point)
{
    // The modal panel handles events before it returns; this reference keeps the view alive until
    // the table has been added.
    Ref<DrawView> keepAlive(&view);
    Ref<NSString> model = modelFolderPath(modelPath);
    Ref<EntityFromModelPanel> panel = make<EntityFromModelPanel>();
    if (panel->runModalWithModelPathAtPoint(*model, point) != NSRunStoppedResponse)
        return false;
    Ref<QLEOFDataSource> dataSource = panel->dataSource();
    // The panel can answer with a view class other than QLTable; such a choice adds nothing and
    // gives false.
    if (!dataSource || panel->dataViewClass() != QLTable::staticClass())
        return false;
    return addTableAtPointWithDataSource(view, point, *dataSource, panel->tableRowsDefaultToStructured()) != nullptr;
}

void ql::addTable(DrawView& view, NSObject*)
{
    Ref<NSString> entityName = QLInputPanel::runInputPanelWithTitleMessageFirstButtonTitleSecondButtonTitle(
        *text("Add Table"), *text("Enter root entity name for table"), *text("OK"), *text("Cancel"));
    if (!entityName || entityName->length() == 0)
        return;
    // With only a name typed in there is no model path to set, so a plain QLDataSource is enough
    // here.
    auto dataSource = make<QLDataSource>();
    dataSource->setEntityName(entityName);
    addTableAtPointWithDataSource(view, viewCentre(view), *dataSource, false);
}

void ql::addTableFromModel(DrawView& view, NSObject*)
{
    Ref<NSOpenPanel> panel = NSOpenPanel::openPanel();
    panel->setTitle(*text("Add Table From Model"));
    // Cancelling and confirming without a file name both end here, before the entity panel is
    // opened.
    if (panel->runModalForDirectoryFileTypes(nullptr, nullptr, {"eomodeld"}) != NSOKButton || !panel->filename())
        return;
    addTableFromModelAtPath(view, *panel->filename(), viewCentre(view));
}
