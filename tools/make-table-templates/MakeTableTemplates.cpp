// quillora-make-table-templates: writes the grouped table templates that examples/ and bench/
// ship, built through the engine's model classes so that they always read back.
//
//   build/bin/quillora-make-table-templates examples/SalesByRegion.rpt bench/SalesBench.rpt
//                                           examples/OrdersByStatus.rpt
#include "tools/template-writing/TemplateWriting.h"
#include "engine/foundation/NSNumberFormatterDeluxe.h"
#include "engine/graphics/QLColor.h"
#include "engine/model/QLLine.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"
#include "engine/model/QLText.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLEOFDataSource.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "platform/foundation/NSAttributedString.h"

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Builds three table reports from the same small set of helpers and saves each one to its own
// path. Text boxes and lines are gathered into rows, rows are added to a table under titles made
// from its grouping keys, and the table joins captions, heading and footer on a page. Row contents
// are laid out from the row's lower-left corner and then shifted, because a row is centred on its
// origin. The grouping keys, the sort keys and the row titles must be kept in step when one of
// them changes.
enum class Align { Left = 0, Right = 1, Centre = 2 };

// Describes a cell of a table row or a caption above the table.
struct Column {
    // Holds a placeholder such as "@id@" in a row and plain words in a caption.
    const char* text;
    // Counts from the row's left edge for cells but from the page's left edge for captions, so a
    // caption's x is its cell's x plus the table's 36.
    float x;
    float width;
    Align align = Align::Left;
    // Asks for the two-decimal number format; alignment is set separately.
    bool money = false;
};

Ref<NSDictionary> attributes(const char* fontName, float size, Align align, bool money)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    dictionary->setObjectForKey(QLFont::fontWithNameSize(*NSString::stringWithUTF8String(fontName), size), "NSFont");
    dictionary->setObjectForKey(make<QLParagraphStyle>(0, 0, 0, 0, 0, 0, static_cast<int>(align), nullptr),
                                "NSParagraphStyle");
    // The pattern groups thousands and fixes two decimals, so 1234.5 is shown as 1,234.50. Without
    // the formatter entry no number format is attached to the text.
    if (money) {
        Ref<NSNumberFormatterDeluxe> formatter = make<NSNumberFormatterDeluxe>();
        formatter->setFormat(*NSString::stringWithUTF8String("#,##0.00"));
        dictionary->setObjectForKey(formatter, "Formatter");
    }
    return dictionary;
}

// A text box in its parent's coordinates: x from the parent's left edge, y from its bottom edge.
Ref<QLText> text(const std::string& string, NSRect frame, const char* fontName, float size, Align align = Align::Left,
                 bool money = false)
{
    // The layout shows only lines whose font box, rounded out to whole points, fits: the URW
    // fonts' boxes are up to 1.4 times the size high, so a box grows about its middle to hold one.
    float room = std::ceil(1.4f * size) + 2;
    // At size 9 the room is ceil(12.6) + 2 = 15, so a box 13 high is inset by -1 and gains a point
    // above and below. Boxes that are tall enough keep their frame.
    if (frame.size.height < room)
        frame = NSInsetRect(frame, 0, (frame.size.height - room) / 2);
    // Shapes are placed by their translation: resizing a parent moves its children by it.
    Ref<QLText> shape = make<QLText>();
    shape->setBoundsInParentCoords(frame);
    shape->setAttributedString(make<NSAttributedString>(*NSString::stringWithUTF8String(string),
                                                        attributes(fontName, size, align, money)));
    return shape;
}

// Draws a horizontal line, since the height is zero; x and y are its left end in the parent's
// coordinates.
Ref<QLLine> rule(float x, float y, float width, float lineWidth = 0.5f)
{
    Ref<QLLine> line = make<QLLine>();
    line->setBoundsInParentCoords(NSMakeRect(x, y, width, 0));
    line->setLineWidth(lineWidth);
    return line;
}

// A table row of the given height and width whose children are placed from its bottom-left corner.
Ref<QLTableRow> row(float width, float height, std::vector<Ref<QLShape>> children)
{
    Ref<QLTableRow> tableRow = make<QLTableRow>();
    tableRow->setWidth(width);
    tableRow->setHeight(height);
    for (Ref<QLShape>& child : children) {
        // Moves the lower-left origin to the centre: in a row of 540 by 18, a box at (400, 1) goes
        // to (130, -8). The shapes themselves are moved, not copies, so a shape handed to one row
        // must not be used again in another.
        child->translateBySize(NSMakeSize(-width / 2, -height / 2));
        tableRow->addChild(child);
    }
    return tableRow;
}

// Makes one text box per column, each as high as the row before any growth for its font. The
// result is declared as a plain shape, but it comes from row(), which is why callers can cast it
// back to a table row.
Ref<QLShape> columnsRow(const std::vector<Column>& columns, float width, float height, const char* fontName,
                        float size)
{
    std::vector<Ref<QLShape>> children;
    for (const Column& column : columns)
        children.push_back(text(column.text, NSMakeRect(column.x, 0, column.width, height), fontName, size,
                                column.align, column.money));
    return row(width, height, children);
}

Ref<NSArray> strings(std::initializer_list<const char*> values)
{
    Ref<NSMutableArray> array = NSMutableArray::array();
    for (const char* value : values)
        array->addObject(NSString::stringWithUTF8String(value));
    return array;
}

// The first key weighs most and later ones only break ties. The callers put their grouping keys
// first, so the records of a group end up next to each other.
Ref<NSArray> ascending(std::initializer_list<const char*> keys)
{
    Ref<NSMutableArray> orderings = NSMutableArray::array();
    for (const char* key : keys)
        orderings->addObject(QLSortOrdering::orderingWithKeyOrdering(NSString::stringWithUTF8String(key),
                                                                     QLSortOrdering::ascending));
    return orderings;
}

// Makes a table on the "Sales" entity with no rows or sort order yet; the callers add both. The
// last grouping key they pass is the entity's name, which stands for the single records.
Ref<QLTable> salesTable(NSRect frame, std::initializer_list<const char*> groupingKeys)
{
    Ref<QLTable> table = make<QLTable>();
    table->setName("Sales"_ns);
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    dataSource->setEntityName("Sales"_ns);
    table->setDataSource(dataSource);
    table->setGroupingKeys(strings(groupingKeys));
    // Rows stack about the table's origin: the table is placed by its translation.
    table->setBoundsInParentCoords(frame);
    return table;
}

// Wraps the shapes in a US Letter page whose origin is the lower-left corner. The shapes are added
// in list order and, unlike those of a row, are not shifted.
Ref<QLShape> letterPage(std::vector<Ref<QLShape>> children)
{
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, 612, 792));
    for (Ref<QLShape>& child : children)
        page->addChild(child);
    return page;
}

// The example: sales grouped by region and by customer. Each region starts with its title line,
// reprinted in its "Reprint" version at the top of a continuation page; each customer shows its
// orders numbered from 1, then its count and sum; each region ends with a summary that keeps its
// last two lines with it; the report ends with the grand total.
Ref<QLShape> salesByRegionPage()
{
    const float width = 540;
    std::vector<Column> orderColumns = {{"@Row@.", 20, 30, Align::Right}, {"@id@", 60, 50, Align::Right},
                                        {"@date@", 130, 110},           {"@quantity@", 240, 60, Align::Right},
                                        {"@amount@", 400, 120, Align::Right, true}};
    // These keys also form the row titles below: "region Details" opens a region, "customer
    // Details" a customer, and "Sales Details" shows one order. The frame leaves 36 points at each
    // side and ends at y 700, below the captions.
    Ref<QLTable> table = salesTable(NSMakeRect(36, 60, width, 640), {"region", "customer", "Sales"});
    // Sorting by region and then customer matches the grouping; "id" only orders the sales within
    // one customer.
    table->setSortOrderings(ascending({"region", "customer", "id"}));

    Ref<QLTableRow> regionTitle = row(width, 24, {text("Region: @region@", NSMakeRect(0, 2, 400, 18), "Helvetica-Bold", 13),
                                                  rule(0, 1, width, 1)});
    // The continuation version has the same width, height and line as the standard title, so only
    // the wording differs when it is used.
    regionTitle->addTableRowVersionWithShape(
        "Reprint"_ns, row(width, 24, {text("Region: @region@ (continued)", NSMakeRect(0, 2, 400, 18), "Helvetica-Bold", 13),
                                      rule(0, 1, width, 1)}));
    // Goes back to the plain title as the row's version once the reprint one has been added.
    regionTitle->setTableRowVersion("Standard"_ns);
    // Keeps the title together with the two rows after it, so it does not stand alone at the foot
    // of a page.
    regionTitle->setNumberOfChildrenToStayWith(2);
    table->addChildWithTitle(regionTitle, "region Details"_ns);

    Ref<QLTableRow> customerTitle = row(width, 18, {text("@customer@", NSMakeRect(10, 2, 300, 14), "Helvetica-Bold", 10)});
    customerTitle->setNumberOfChildrenToStayWith(2);
    table->addChildWithTitle(customerTitle, "customer Details"_ns);

    table->addChildWithTitle(static_ref_cast<QLTableRow>(columnsRow(orderColumns, width, 14, "Helvetica", 9)), "Sales Details"_ns);

    // A summary is titled by the level it sums up, not by the group it closes. "Sales Summary"
    // totals the orders of one customer, "customer Summary" the customers of one region, and
    // "region Summary" all regions.
    table->addChildWithTitle(
        row(width, 18, {rule(300, 15, 220), text("@count@ orders", NSMakeRect(240, 1, 100, 13), "Helvetica-Oblique", 9, Align::Right),
                        text("@total.amount@", NSMakeRect(400, 1, 120, 13), "Helvetica-Oblique", 9, Align::Right, true)}),
        "Sales Summary"_ns);

    // At this level @count@ gives the customers directly below the region, while @countDeep@ goes
    // down to the single orders. The amount box ends at 520, like the amount column, so the totals
    // line up.
    Ref<QLTableRow> regionSummary = row(
        width, 26, {rule(0, 22, width, 1),
                    text("@region@: @count@ customers, @countDeep@ orders", NSMakeRect(0, 6, 330, 14), "Helvetica-Bold", 10),
                    text("@total.amount@", NSMakeRect(400, 6, 120, 14), "Helvetica-Bold", 10, Align::Right, true)});
    regionSummary->setNumberOfChildrenToStayWith(2);
    table->addChildWithTitle(regionSummary, "customer Summary"_ns);

    table->addChildWithTitle(row(width, 30, {rule(0, 26, width, 2),
                                             text("All regions: @countDeep@ orders", NSMakeRect(0, 8, 330, 15), "Helvetica-Bold", 11),
                                             text("@total.amount@", NSMakeRect(400, 8, 120, 15), "Helvetica-Bold", 11, Align::Right, true)}),
                             "region Summary"_ns);
    // Comes after the last row has been added, here and in the other two builders. Put further
    // rows above this call.
    table->resetShowPartsArrays();

    // Each x is the cell's x plus 36: the order number's 20 becomes 56 and the amount's 400
    // becomes 436. Widths and alignments repeat those of the cells, so change both lists together.
    std::vector<Column> captions = {{"#", 56, 30, Align::Right}, {"Order", 96, 50, Align::Right}, {"Date", 166, 110},
                                    {"Quantity", 276, 60, Align::Right}, {"Amount", 436, 120, Align::Right}};
    std::vector<Ref<QLShape>> children = {text("Sales by Region and Customer", NSMakeRect(36, 730, 540, 28), "Helvetica-Bold", 18),
                                          rule(36, 726, 540, 1)};
    for (const Column& caption : captions)
        children.push_back(text(caption.text, NSMakeRect(caption.x, 708, caption.width, 14), "Helvetica-Bold", 9, caption.align));
    children.push_back(table);
    children.push_back(text("Page @Page@ of @PageMax@", NSMakeRect(36, 28, 540, 14), "Helvetica", 9, Align::Centre));
    return letterPage(children);
}

// The benchmark job: 10,000 sales grouped by region, sorted by customer then id, 46 rows of 14
// points a page under a title and column captions, "Page N of M" at the foot.
Ref<QLShape> salesBenchPage()
{
    const float width = 540;
    const float line = 14;
    std::vector<Column> columns = {{"@id@", 0, 50, Align::Right},          {"@customer@", 60, 140},
                                   {"@region@", 200, 90},                  {"@date@", 290, 80},
                                   {"@quantity@", 370, 70, Align::Right}, {"@amount@", 430, 110, Align::Right, true}};
    // 46 lines of 14 points give a height of 644, from y 52 up to 696, which leaves space for the
    // captions and their line.
    Ref<QLTable> table = salesTable(NSMakeRect(36, 52, width, 46 * line), {"region", "Sales"});
    // Only the region forms groups here, so the customer key affects the order of rows and adds no
    // further titles or summaries.
    table->setSortOrderings(ascending({"region", "customer", "id"}));
    Ref<QLTableRow> header = row(width, line, {text("Region: @region@", NSMakeRect(0, 0, 300, line), "Helvetica-Bold", 10)});
    // A header repeated on a continuation page would take up one of its 46 lines.
    header->setReprintWhenWrapped(false);
    table->addChildWithTitle(header, "region Details"_ns);
    Ref<QLTableRow> details = static_ref_cast<QLTableRow>(columnsRow(columns, width, line, "Helvetica", 10));
    details->setReprintWhenWrapped(false);
    table->addChildWithTitle(details, "Sales Details"_ns);
    // The sum's box spans 430 to 540, the same as the amount column, and the line lies one point
    // below the row's top edge.
    table->addChildWithTitle(row(width, line, {rule(0, line - 1, width),
                                               text("@region@: @count@ rows", NSMakeRect(0, 0, 300, line), "Helvetica-Bold", 10),
                                               text("Sum:", NSMakeRect(330, 0, 90, line), "Helvetica-Bold", 10, Align::Right),
                                               text("@total.amount@", NSMakeRect(430, 0, 110, line), "Helvetica-Bold", 10, Align::Right, true)}),
                             "Sales Summary"_ns);
    table->resetShowPartsArrays();

    std::vector<Ref<QLShape>> children = {text("Sales by Region - 10,000 orders", NSMakeRect(36, 738, 540, 20), "Helvetica-Bold", 14)};
    // The row's column positions moved right by the table's 36, so the customer's 60 becomes 96.
    std::vector<Column> captions = {{"ID", 36, 50, Align::Right}, {"Customer", 96, 140}, {"Region", 236, 90},
                                    {"Date", 326, 80}, {"Quantity", 406, 70, Align::Right}, {"Amount", 466, 110, Align::Right}};
    for (const Column& caption : captions)
        children.push_back(text(caption.text, NSMakeRect(caption.x, 718, caption.width, line), "Helvetica-Bold", 10, caption.align));
    children.push_back(rule(36, 716, width));
    children.push_back(table);
    children.push_back(text("Page @Page@ of @PageMax@", NSMakeRect(36, 24, 540, line), "Helvetica", 10, Align::Centre));
    return letterPage(children);
}

// The database example: the orders of examples/Sales.eomodeld (named relative to the template,
// which lies beside it), grouped by status, each status's orders by number with their date and
// customer, then their count.
Ref<QLShape> ordersByStatusPage()
{
    const float width = 540;
    const float line = 14;
    auto dataSource = make<QLEOFDataSource>();
    dataSource->setModelPath("Sales.eomodeld"_ns);
    // The entity name returns as the table's name, as the last grouping key and in the titles
    // "Order Details" and "Order Summary", so renaming it means changing them all.
    dataSource->setEntityKeyPath("Order"_ns);
    Ref<QLTable> table = make<QLTable>();
    table->setName("Order"_ns);
    table->setDataSource(dataSource);
    table->setGroupingKeys(strings({"status", "Order"}));
    table->setSortOrderings(ascending({"status", "number"}));
    table->setBoundsInParentCoords(NSMakeRect(36, 60, width, 640));
    Ref<QLTableRow> statusTitle = row(width, 22, {text("Status: @status@", NSMakeRect(0, 2, 400, 16), "Helvetica-Bold", 12),
                                                  rule(0, 1, width, 1)});
    // One following row is enough here, because an order row comes directly after the title with
    // no second heading between them.
    statusTitle->setNumberOfChildrenToStayWith(1);
    table->addChildWithTitle(statusTitle, "status Details"_ns);
    // The dotted keys reach through the order to its customer, so name and region are read from
    // the related record.
    std::vector<Column> columns = {{"@number@", 10, 100}, {"@orderDate@", 120, 100}, {"@customer.name@", 230, 200},
                                   {"@customer.region@", 440, 100}};
    table->addChildWithTitle(static_ref_cast<QLTableRow>(columnsRow(columns, width, line, "Helvetica", 10)), "Order Details"_ns);
    table->addChildWithTitle(row(width, 20, {text("Orders: @count@", NSMakeRect(10, 2, 200, 14), "Helvetica-Oblique", 9)}),
                             "Order Summary"_ns);
    table->resetShowPartsArrays();

    std::vector<Ref<QLShape>> children = {text("Orders by Status", NSMakeRect(36, 730, 540, 28), "Helvetica-Bold", 18),
                                          rule(36, 726, 540, 1)};
    // Again each x is the cell's plus 36, from 10 to 46 up to 440 to 476. These captions keep the
    // default left alignment, as do the cells.
    std::vector<Column> captions = {{"Order", 46, 100}, {"Date", 156, 100}, {"Customer", 266, 200}, {"Region", 476, 100}};
    for (const Column& caption : captions)
        children.push_back(text(caption.text, NSMakeRect(caption.x, 708, caption.width, line), "Helvetica-Bold", 9));
    children.push_back(table);
    children.push_back(text("Page @Page@ of @PageMax@", NSMakeRect(36, 28, 540, line), "Helvetica", 9, Align::Centre));
    return letterPage(children);
}

} // namespace

int main(int argc, char** argv)
{
    using ql::templates::saveTemplate;
    // The three names in the usage text stand in the order in which the lambda reads the paths.
    return ql::templates::runTemplateTool(argc, argv, "quillora-make-table-templates EXAMPLE.rpt BENCH.rpt DATABASE-EXAMPLE.rpt",
                                          [](char** paths) {
                                              // Each page is built in full before it is saved, and
                                              // the index alone decides which file receives it.
                                              // Swapping two indexes would store a valid template
                                              // under the wrong name.
                                              saveTemplate(salesByRegionPage(), paths[0]);
                                              saveTemplate(salesBenchPage(), paths[1]);
                                              saveTemplate(ordersByStatusPage(), paths[2]);
                                          });
}
