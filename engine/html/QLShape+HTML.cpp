#include "engine/html/QLShape+HTML.h"

#include "engine/foundation/QLClassTable.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/graphics/QLPath.h"
#include "engine/html/HTMLColor.h"
#include "engine/html/HTMLLink.h"
#include "engine/html/QLShape+Slices.h"
#include "engine/html/QLSlicedShape.h"
#include "engine/report/QLGroup.h"
#include "platform/foundation/Format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace ql::html {

namespace {

// Filled once at registration; single-threaded by design.
QLClassTable<ShapeHTMLWriter>& writers()
{
    static QLClassTable<ShapeHTMLWriter> table;
    return table;
}

// Grouping keys and orderings of rows and columns; the second key only names the bottom level.
// Rows run from the top of the container (the highest start, y growing upward) down; columns
// from left to right.
struct SliceOrder {
    Ref<NSArray> keys;
    Ref<NSArray> orderings;
};

const SliceOrder& rowOrder()
{
    static const SliceOrder order {
        NSArray::arrayWithObjects({NSString::stringWithUTF8String("horizontalSlice"), NSString::stringWithUTF8String("bogus")}),
        NSArray::arrayWithObject(QLSortOrdering::orderingWithKeyOrdering(NSString::stringWithUTF8String("horizontalSlice"),
                                                                         QLSortOrdering::descending))};
    return order;
}

const SliceOrder& columnOrder()
{
    static const SliceOrder order {
        NSArray::arrayWithObjects({NSString::stringWithUTF8String("verticalSlice"), NSString::stringWithUTF8String("bogus")}),
        NSArray::arrayWithObject(QLSortOrdering::orderingWithKeyOrdering(NSString::stringWithUTF8String("verticalSlice"),
                                                                         QLSortOrdering::ascending))};
    return order;
}

// The shapes grouped by their slices and sorted: one array of shapes per row (or column).
std::vector<Ref<NSArray>> groupedBy(const NSArray& shapes, const SliceOrder& order)
{
    Ref<NSMutableArray> sliced = NSMutableArray::arrayWithCapacity(shapes.count());
    for (QLShape& shape : QLShape::shapesIn(shapes))
        sliced->addObject(make<QLSlicedShape>(Ref<QLShape>(&shape)));
    Ref<QLGroup> groups =
        QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(sliced.get(), order.keys.get(), order.orderings.get());
    std::vector<Ref<NSArray>> grouped;
    grouped.reserve(groups->count());
    for (const Ref<NSObject>& group : *groups) {
        Ref<NSMutableArray> members = NSMutableArray::arrayWithCapacity(static_cast<const NSArray&>(*group).count());
        for (const Ref<NSObject>& member : static_cast<const NSArray&>(*group))
            members->addObject(Ref<QLShape>(&static_cast<const QLSlicedShape&>(*member).shape()));
        grouped.push_back(std::move(members));
    }
    return grouped;
}

// Toward zero, held to the int range; 0 for a value that is not a number.
int truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

std::string pixels(int value)
{
    return std::to_string(value) + "px";
}

bool endsWithLineEnd(const std::string& html)
{
    return !html.empty() && html.back() == '\n';
}

// The rectangle in page coordinates, as pixels from the origin's top left (y growing down).
struct PagePlace {
    int top;
    int left;
    int width;
    int height;
};

PagePlace pagePlace(QLShape& shape, NSRect rect, HTMLOrigin origin)
{
    NSRect onPage = shape.convertRectToShape(rect, nullptr);
    float pageHeight = shape.rootShape().bounds().size.height;
    return {truncated(static_cast<double>(pageHeight) - (onPage.origin.y + onPage.size.height)) - origin.top,
            truncated(onPage.origin.x) - origin.left, truncated(onPage.size.width), truncated(onPage.size.height)};
}

std::string placeStyle(const PagePlace& place, bool withHeight)
{
    std::string style = "position: absolute; top: " + pixels(place.top) + "; left: " + pixels(place.left)
        + "; width: " + pixels(place.width) + ";";
    if (withHeight)
        style += " height: " + pixels(place.height) + ";";
    return style;
}

std::optional<std::string> linkTarget(const QLShape& shape)
{
    const Ref<NSString>& url = shape.url();
    return url ? HTMLLinkTarget(*url) : std::nullopt;
}

// A point of the shape as SVG coordinates: pixels from the drawing's top left (y growing down).
std::string svgPoint(QLShape& shape, NSPoint point, double pageHeight, double left, double top)
{
    NSPoint onPage = shape.convertPointToShape(point, nullptr);
    double x = onPage.x - left;
    double y = pageHeight - onPage.y - top;
    if (!std::isfinite(x) || !std::isfinite(y))
        x = y = 0;
    return formatText("%.2f %.2f", x, y);
}

// The outline scaled into the shape's bounds as SVG path data, in the drawing's pixels.
std::string svgPathData(QLShape& shape, const QLPath& outline, double pageHeight, double left, double top)
{
    std::string data;
    int pointIndex = 0;
    for (int index = 0; index < outline.elementCount(); ++index) {
        switch (outline.elementTypes()[index]) {
        case QLMoveToElement:
            data += "M" + svgPoint(shape, outline.pointAtIndex(pointIndex++), pageHeight, left, top) + " ";
            break;
        case QLLineToElement:
            data += "L" + svgPoint(shape, outline.pointAtIndex(pointIndex++), pageHeight, left, top) + " ";
            break;
        case QLCurveToElement:
            data += "C";
            for (int point = 0; point < 3; ++point)
                data += svgPoint(shape, outline.pointAtIndex(pointIndex++), pageHeight, left, top) + " ";
            break;
        case QLClosePathElement:
            data += "Z ";
            break;
        default:
            return data;
        }
    }
    return data;
}

// The shape's fill and stroke as an SVG drawing over its place, below every text of the page (the
// page's block is the stacking context, so the drawing stays above the page's own background).
void appendOutline(QLShape& shape, std::string& html, HTMLOrigin origin)
{
    bool fills = shape.drawsFill() && shape.color();
    bool strokes = shape.drawsStroke() && shape.strokeColor();
    Ref<QLPath> outline = shape.path();
    if ((!fills && !strokes) || !outline || outline->elementCount() == 0)
        return;
    PagePlace place = pagePlace(shape, shape.bounds(), origin);
    double pageHeight = shape.rootShape().bounds().size.height;
    std::string data = svgPathData(shape, *outline->pathInRect(shape.bounds()), pageHeight, place.left + origin.left,
                                   place.top + origin.top);
    std::string paint = " fill=\"" + (fills ? "#" + HTMLColorText(shape.color().get()) : std::string("none")) + "\"";
    if (outline->windingRule() != QLNonZeroWindingRule)
        paint += " fill-rule=\"evenodd\"";
    if (strokes)
        paint += " stroke=\"#" + HTMLColorText(shape.strokeColor().get()) + "\" stroke-width=\""
            + formatText("%.2f", std::max(0.5f, std::fabs(shape.lineWidth()))) + "\"";
    html += "<svg width=\"" + std::to_string(std::max(1, place.width)) + "\" height=\""
        + std::to_string(std::max(1, place.height)) + "\" style=\"position: absolute; top: " + pixels(place.top)
        + "; left: " + pixels(place.left) + "; overflow: visible; z-index: -1;\"><path d=\"" + data + "\"" + paint
        + "></path></svg>";
}

// A shape with children and a URL: a link over its whole place, before its table so that links
// of its descendants lie above it.
void appendContainerLink(QLShape& shape, std::string& html, HTMLOrigin origin)
{
    std::optional<std::string> target = linkTarget(shape);
    if (!target)
        return;
    PagePlace place = pagePlace(shape, shape.bounds(), origin);
    html += "<a href=\"" + *target + "\" style=\"" + placeStyle(place, true) + "\"></a>";
}

// The style that puts a block at the shape's place: its bounds as they lie on the page, or, for a
// turned shape, its own size around its centre, turned as the shape is.
std::string leafPlaceStyle(QLShape& shape, HTMLOrigin origin)
{
    NSRect bounds = shape.bounds();
    NSPoint middle = NSMakePoint(NSMidX(bounds), NSMidY(bounds));
    NSPoint centre = shape.convertPointToShape(middle, nullptr);
    NSPoint alongX = shape.convertPointToShape(NSMakePoint(middle.x + 1, middle.y), nullptr);
    NSPoint alongY = shape.convertPointToShape(NSMakePoint(middle.x, middle.y + 1), nullptr);
    double degrees = std::atan2(alongX.y - centre.y, alongX.x - centre.x) * 180 / M_PI;
    if (!std::isfinite(degrees) || std::fabs(degrees) < 0.01)
        return placeStyle(pagePlace(shape, bounds, origin), true);
    double width = std::fabs(bounds.size.width) * std::hypot(alongX.x - centre.x, alongX.y - centre.y);
    double height = std::fabs(bounds.size.height) * std::hypot(alongY.x - centre.x, alongY.y - centre.y);
    double pageHeight = shape.rootShape().bounds().size.height;
    PagePlace place {truncated(pageHeight - centre.y - height / 2) - origin.top, truncated(centre.x - width / 2) - origin.left,
                     truncated(width), truncated(height)};
    // CSS turns clockwise on a page whose y grows downward.
    return placeStyle(place, true) + " transform: rotate(" + formatText("%.2f", -degrees) + "deg);";
}

// A shape without children: its content in a block at its own place in the cell (several shapes
// may share a cell), the block a link when the shape has a URL. A shape without content or link
// leaves the cell empty.
void appendLeaf(QLShape& shape, std::string& html, HTMLOrigin origin)
{
    std::string content = htmlString(shape);
    std::optional<std::string> target = linkTarget(shape);
    if (content.empty() && !target)
        return;
    std::string style = leafPlaceStyle(shape, origin);
    std::string tabs = htmlTabsForString(shape, html);
    if (!target) {
        html += tabs + "<div style=\"" + style + "\">\n" + content + tabs + "</div>\n";
        return;
    }
    html += tabs + "<a href=\"" + *target + "\" style=\"" + style + "\">\n" + content + tabs + "</a>\n";
}

// One column of a row: a plain cell when every shape in it has children (their tables place
// themselves), otherwise a cell placed at the column's place on the page.
void appendColumn(QLShape& container, const NSArray& column, NSRect columnBounds, std::string& html,
                  HTMLOrigin origin)
{
    HTMLOrigin cellOrigin = origin;
    if (allShapesInArrayHaveChildren(column)) {
        html += htmlTabsForString(container, html) + "\t\t<td>";
    } else {
        PagePlace place = pagePlace(container, columnBounds, origin);
        html += htmlTabsForString(container, html) + "\t\t<td style=\"" + placeStyle(place, false) + "\">\n";
        cellOrigin = {origin.top + place.top, origin.left + place.left};
    }
    for (QLShape& shape : QLShape::shapesIn(column)) {
        appendOutline(shape, html, cellOrigin);
        if (shape.childCount() == 0) {
            appendLeaf(shape, html, cellOrigin);
            continue;
        }
        appendContainerLink(shape, html, cellOrigin);
        html += "\n";
        appendHtmlToString(shape, html, cellOrigin);
    }
    html += std::string(endsWithLineEnd(html) ? "\t\t" : "") + htmlTabsForString(container, html) + "</td>\n";
}

void appendRow(QLShape& container, const NSArray& row, NSRect rowBounds, std::string& html, HTMLOrigin origin)
{
    resetVerticalSlices();
    std::vector<Ref<NSArray>> columns = groupedBy(row, columnOrder());
    html += htmlTabsForString(container, html) + "\t<tr><td><table><tr";
    if (!allShapesInArrayHaveChildren(row))
        html += " style=\"height: " + pixels(truncated(rowBounds.size.height)) + ";\"";
    html += ">\n";
    double edge = container.bounds().origin.x;
    for (const Ref<NSArray>& element : columns) {
        const NSArray& column = *element;
        NSRect columnBounds = QLShape::boundsOfChildren(column);
        int gap = truncated(columnBounds.origin.x - edge);
        if (gap > 0)
            html += htmlTabsForString(container, html) + "\t\t<td style=\"width: " + pixels(gap) + ";\"></td>\n";
        edge = static_cast<double>(columnBounds.origin.x) + columnBounds.size.width;
        appendColumn(container, column, columnBounds, html, origin);
    }
    html += htmlTabsForString(container, html) + "\t</tr></table></td></tr>\n";
}

} // namespace

void registerShapeHTMLWriter(const Class* record, ShapeHTMLWriter writer)
{
    writers().setEntryForClass(record, std::move(writer));
}

void appendHtmlToString(QLShape& shape, std::string& html, HTMLOrigin origin)
{
    resetHorizontalSlices();
    // The array is replaced, never changed, when children change: hold the one being walked.
    Ref<NSArray> children = shape.children();
    std::vector<Ref<NSArray>> rows = groupedBy(*children, rowOrder());
    html += htmlTabsForString(shape, html) + "<table>\n";
    NSRect bounds = shape.bounds();
    double above = static_cast<double>(bounds.origin.y) + bounds.size.height;
    for (const Ref<NSArray>& element : rows) {
        const NSArray& row = *element;
        NSRect rowBounds = QLShape::boundsOfChildren(row);
        int gap = truncated(above - (static_cast<double>(rowBounds.origin.y) + rowBounds.size.height));
        if (gap > 0)
            html += htmlTabsForString(shape, html) + "\t<tr><td><table><tr><td style=\"height: " + pixels(gap)
                + ";\"></td></tr></table></td></tr>\n";
        above = rowBounds.origin.y;
        appendRow(shape, row, rowBounds, html, origin);
    }
    html += htmlTabsForString(shape, html) + "</table>\n";
}

std::string htmlString(const QLShape& shape)
{
    const ShapeHTMLWriter* writer = writers().entryForClass(shape.classObject());
    return writer ? (*writer)(shape) : std::string();
}

std::string htmlTabsForString(const QLShape& shape, const std::string& html)
{
    if (!html.empty() && !endsWithLineEnd(html))
        return {};
    int ancestors = shape.parentCount();
    return std::string(static_cast<std::size_t>(3 * std::min(ancestors, 7)), '\t');
}

bool allShapesInArrayHaveChildren(const NSArray& shapes)
{
    for (const QLShape& shape : QLShape::shapesIn(shapes))
        if (shape.childCount() == 0)
            return false;
    return true;
}

} // namespace ql::html
