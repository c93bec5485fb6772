#include "engine/html/QLShape+HTML.h"

#include "engine/foundation/QLClassTable.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/graphics/QLPath.h"
#include "engine/html/HTMLColor.h"
#include "engine/html/HTMLLink.h"
#include "engine/html/HTMLPageBreaks.h"
#include "engine/html/HTMLStyleSheet.h"
#include "engine/html/QLShape+Slices.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ql::html {

namespace {

// Filled once at registration; single-threaded by design.
QLClassTable<ShapeHTMLWriter>& writers()
{
    static QLClassTable<ShapeHTMLWriter> table;
    return table;
}

// The shapes grouped by the slice each joins, in the order the slices compare (by their start):
// rows from the top of the container (the highest start, y growing upward) down, columns from
// left to right. The same groups as grouping the shapes under the keys "horizontalSlice" or
// "verticalSlice" and sorting the groups by that key, without a key-value lookup per shape and
// comparison, which a table of ten thousand rows would repeat a million times.
std::vector<std::vector<QLShape*>> groupedBySlice(const std::vector<QLShape*>& shapes,
                                                  Ref<QLSlice> (*sliceOf)(const QLShape&), bool fromHighestStart)
{
    struct Group {
        Ref<QLSlice> slice;
        std::vector<QLShape*> members;
    };
    std::vector<Group> groups;
    std::unordered_map<const QLSlice*, std::size_t> indexes;
    for (QLShape* shape : shapes) {
        Ref<QLSlice> slice = sliceOf(*shape);
        auto [entry, added] = indexes.try_emplace(slice.get(), groups.size());
        if (added)
            groups.push_back({slice, {}});
        groups[entry->second].members.push_back(shape);
    }
    std::stable_sort(groups.begin(), groups.end(), [fromHighestStart](const Group& first, const Group& second) {
        return fromHighestStart ? first.slice->start() > second.slice->start() : first.slice->start() < second.slice->start();
    });
    std::vector<std::vector<QLShape*>> grouped;
    grouped.reserve(groups.size());
    for (Group& group : groups)
        grouped.push_back(std::move(group.members));
    return grouped;
}

// A cell's shapes as a reader takes them in: top to bottom, then left to right.
void sortInReadingOrder(std::vector<QLShape*>& shapes)
{
    std::stable_sort(shapes.begin(), shapes.end(), [](QLShape* first, QLShape* second) {
        NSRect one = first->boundsInParentCoords();
        NSRect other = second->boundsInParentCoords();
        if (NSMaxY(one) != NSMaxY(other))
            return NSMaxY(one) > NSMaxY(other);
        return NSMinX(one) < NSMinX(other);
    });
}

bool endsWithLineEnd(const std::string& html)
{
    return !html.empty() && html.back() == '\n';
}

// A rectangle of the shape in points from the origin's top left (y growing down), its top and
// bottom moved by the page's cuts.
struct Place {
    double top;
    double left;
    double width;
    double height;
};

double pageTop(QLShape& shape, double y)
{
    return static_cast<double>(shape.rootShape().bounds().size.height) - y;
}

Place placeOf(QLShape& shape, NSRect rect, const HTMLOrigin& origin)
{
    NSRect onPage = shape.convertRectToShape(rect, nullptr);
    double top = pageTop(shape, static_cast<double>(onPage.origin.y) + onPage.size.height);
    double bottom = pageTop(shape, onPage.origin.y);
    if (origin.breaks) {
        top = origin.breaks->top(top);
        bottom = origin.breaks->bottom(bottom);
    }
    return {top - origin.top, onPage.origin.x - origin.left, onPage.size.width, bottom - top};
}

HTMLOrigin originAt(const Place& place, const HTMLOrigin& origin)
{
    return {origin.top + place.top, origin.left + place.left, origin.breaks};
}

std::string cornerDeclarations(const Place& place)
{
    std::string css;
    if (place.left != 0)
        css += "left:" + HTMLPoints(place.left) + ";";
    if (place.top != 0)
        css += "top:" + HTMLPoints(place.top) + ";";
    return css;
}

std::string sizeDeclarations(const Place& place)
{
    return "width:" + HTMLPoints(place.width) + ";height:" + HTMLPoints(place.height);
}

std::string classAttribute(const char* base, const std::string& declarations)
{
    return std::string(" class=\"") + base + " " + HTMLStyleSheet::current().classForDeclarations(declarations) + "\"";
}

// A placed block at the corner: a cell's or a container's, which what it holds is placed from.
// The corner differs from row to row of a table, so it stays with the element.
std::string cornerAttributes(const char* base, const Place& place)
{
    std::string corner = cornerDeclarations(place);
    if (corner.empty())
        return std::string(" class=\"") + base + "\"";
    corner.pop_back();
    return std::string(" class=\"") + base + "\" style=\"" + corner + "\"";
}

std::optional<std::string> linkTarget(const QLShape& shape)
{
    const Ref<NSString>& url = shape.url();
    return url ? HTMLLinkTarget(*url) : std::nullopt;
}

// A point of the shape as SVG coordinates: points from the drawing's top left (y growing down).
std::string svgPoint(QLShape& shape, NSPoint point, const HTMLOrigin& drawing)
{
    NSPoint onPage = shape.convertPointToShape(point, nullptr);
    double y = pageTop(shape, onPage.y);
    if (drawing.breaks)
        y = drawing.breaks->top(y);
    double x = onPage.x - drawing.left;
    y -= drawing.top;
    if (!std::isfinite(x) || !std::isfinite(y))
        x = y = 0;
    return HTMLNumber(x) + " " + HTMLNumber(y);
}

// The outline scaled into the shape's bounds as SVG path data, in the drawing's points.
std::string svgPathData(QLShape& shape, const QLPath& outline, const HTMLOrigin& drawing)
{
    std::string data;
    int pointIndex = 0;
    for (int index = 0; index < outline.elementCount(); ++index) {
        switch (outline.elementTypes()[index]) {
        case QLMoveToElement:
        case QLLineToElement:
            data += outline.elementTypes()[index] == QLMoveToElement ? 'M' : 'L';
            data += svgPoint(shape, outline.pointAtIndex(pointIndex++), drawing);
            data += ' ';
            break;
        case QLCurveToElement:
            data += 'C';
            for (int point = 0; point < 3; ++point) {
                data += svgPoint(shape, outline.pointAtIndex(pointIndex++), drawing);
                data += ' ';
            }
            break;
        case QLClosePathElement:
            data += "Z ";
            break;
        default:
            return data;
        }
    }
    if (!data.empty())
        data.pop_back();
    return data;
}

// Straight lines along the axes only (rules, boxes): drawn on whole device pixels, so a thin
// rule is one sharp row of pixels rather than two grey ones.
bool isAxisAligned(const std::string& data)
{
    return data.find('C') == std::string::npos;
}

// The shape's fill and stroke as an SVG drawing over its place, below every text of the page (the
// page's block is the stacking context, so the drawing stays above the page's own background).
void appendOutline(QLShape& shape, std::string& html, const HTMLOrigin& origin)
{
    bool fills = shape.drawsFill() && shape.color();
    bool strokes = shape.drawsStroke() && shape.strokeColor();
    if (!fills && !strokes)
        return;
    Ref<QLPath> outline = shape.path();
    if (!outline || outline->elementCount() == 0)
        return;
    Place place = placeOf(shape, shape.bounds(), origin);
    // A rule has no height (or width); the drawing keeps a point of either, at one unit a point.
    place.width = std::max(place.width, 1.0);
    place.height = std::max(place.height, 1.0);
    std::string data = svgPathData(shape, *outline->pathInRect(shape.bounds()), originAt(place, origin));
    std::string paint = " fill=\"" + (fills ? "#" + HTMLColorText(shape.color().get()) : std::string("none")) + "\"";
    if (outline->windingRule() != QLNonZeroWindingRule)
        paint += " fill-rule=\"evenodd\"";
    if (strokes)
        paint += " stroke=\"#" + HTMLColorText(shape.strokeColor().get()) + "\" stroke-width=\""
            + HTMLNumber(std::max(0.5f, std::fabs(shape.lineWidth()))) + "\"";
    if (isAxisAligned(data))
        paint += " shape-rendering=\"crispEdges\"";
    html += "<svg" + classAttribute("o", cornerDeclarations(place) + sizeDeclarations(place)) + " viewBox=\"0 0 "
        + HTMLNumber(place.width) + " " + HTMLNumber(place.height) + "\"><path d=\"" + data + "\"" + paint
        + "></path></svg>";
}

// A shape with children and a URL: a link over its whole place, before its table so that links
// of its descendants lie above it.
void appendContainerLink(QLShape& shape, std::string& html, const HTMLOrigin& origin)
{
    std::optional<std::string> target = linkTarget(shape);
    if (!target)
        return;
    Place place = placeOf(shape, shape.bounds(), origin);
    html += "<a href=\"" + *target + "\"" + classAttribute("c", cornerDeclarations(place) + sizeDeclarations(place))
        + "></a>";
}

// The declarations that put a box at the shape's place: its bounds as they lie on the page, or,
// for a turned shape, its own size around its centre, turned as the shape is.
std::string boxDeclarations(QLShape& shape, const HTMLOrigin& origin)
{
    NSRect bounds = shape.bounds();
    NSPoint middle = NSMakePoint(NSMidX(bounds), NSMidY(bounds));
    NSPoint centre = shape.convertPointToShape(middle, nullptr);
    NSPoint alongX = shape.convertPointToShape(NSMakePoint(middle.x + 1, middle.y), nullptr);
    NSPoint alongY = shape.convertPointToShape(NSMakePoint(middle.x, middle.y + 1), nullptr);
    double degrees = std::atan2(alongX.y - centre.y, alongX.x - centre.x) * 180 / M_PI;
    if (!std::isfinite(degrees) || std::fabs(degrees) < 0.01) {
        Place place = placeOf(shape, bounds, origin);
        return cornerDeclarations(place) + sizeDeclarations(place);
    }
    double width = std::fabs(bounds.size.width) * std::hypot(alongX.x - centre.x, alongX.y - centre.y);
    double height = std::fabs(bounds.size.height) * std::hypot(alongY.x - centre.x, alongY.y - centre.y);
    double top = pageTop(shape, centre.y);
    if (origin.breaks)
        top = origin.breaks->top(top);
    Place place {top - height / 2 - origin.top, centre.x - width / 2 - origin.left, width, height};
    // CSS turns clockwise on a page whose y grows downward.
    return cornerDeclarations(place) + sizeDeclarations(place) + ";transform:rotate(" + HTMLNumber(-degrees) + "deg)";
}

// A shape without children: its content in a box at its own place (the box a link when the shape
// has a URL), written as the element named. NO, with nothing written, when there is neither
// content nor link.
bool appendBox(QLShape& shape, const char* element, std::string& html, const HTMLOrigin& origin)
{
    HTMLContent content = htmlString(shape);
    std::optional<std::string> target = linkTarget(shape);
    if (content.body.empty() && !target)
        return false;
    std::string declarations = boxDeclarations(shape, origin);
    if (!content.declarations.empty())
        declarations += ";" + content.declarations;
    std::string name = target ? "a" : element;
    html += "<" + name + (target ? " href=\"" + *target + "\"" : std::string()) + classAttribute("t", declarations) + ">"
        + content.body + "</" + name + ">";
    return true;
}

bool isPlainBox(QLShape& shape)
{
    bool outlined = (shape.drawsFill() && shape.color()) || (shape.drawsStroke() && shape.strokeColor());
    return shape.childCount() == 0 && !outlined && !shape.url();
}

void appendContainer(QLShape& container, std::string& html, const HTMLOrigin& origin)
{
    appendContainerLink(container, html, origin);
    html += "\n";
    appendHtmlToString(container, html, origin);
}

// One column of a row as a placed cell.
void appendColumn(QLShape& container, std::vector<QLShape*>& column, std::string& html, const HTMLOrigin& origin)
{
    sortInReadingOrder(column);
    if (column.size() == 1 && isPlainBox(*column.front())) {
        QLShape& only = *column.front();
        // A shape without content (an image) leaves its cell empty at its place.
        if (!appendBox(only, "td", html, origin))
            html += "<td" + cornerAttributes("c", placeOf(only, only.bounds(), origin)) + "></td>";
        html += "\n";
        return;
    }
    Ref<NSMutableArray> shapes = NSMutableArray::arrayWithCapacity(column.size());
    for (QLShape* shape : column)
        shapes->addObject(Ref<QLShape>(shape));
    if (column.size() == 1 && allShapesInArrayHaveChildren(*shapes)) {
        QLShape& only = *column.front();
        Place place = placeOf(only, only.bounds(), origin);
        html += "<td" + cornerAttributes("c", place) + ">";
        appendOutline(only, html, originAt(place, origin));
        appendContainer(only, html, originAt(place, origin));
        html += htmlTabsForString(container, html) + "</td>\n";
        return;
    }
    Place place = placeOf(container, QLShape::boundsOfChildren(*shapes), origin);
    HTMLOrigin cell = originAt(place, origin);
    html += "<td" + cornerAttributes("c", place) + ">";
    for (QLShape* shape : column) {
        appendOutline(*shape, html, cell);
        if (shape->childCount() == 0) {
            appendBox(*shape, "div", html, cell);
            continue;
        }
        Place inner = placeOf(*shape, shape->bounds(), cell);
        html += "<div" + cornerAttributes("c", inner) + ">";
        appendContainer(*shape, html, originAt(inner, cell));
        html += htmlTabsForString(container, html) + "</div>";
    }
    html += std::string(endsWithLineEnd(html) ? htmlTabsForString(container, html) : "") + "</td>\n";
}

void appendRow(QLShape& container, const std::vector<QLShape*>& row, std::string& html, const HTMLOrigin& origin)
{
    resetVerticalSlices();
    std::vector<std::vector<QLShape*>> columns = groupedBySlice(row, &verticalSlice, false);
    // Each row a table of its own: rows of one table may have different numbers of columns.
    html += htmlTabsForString(container, html) + "<tr><td><table><tr>";
    for (std::vector<QLShape*>& column : columns)
        appendColumn(container, column, html, origin);
    html += "</tr></table></td></tr>\n";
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
    std::vector<QLShape*> shapes;
    shapes.reserve(children->count());
    for (QLShape& child : QLShape::shapesIn(*children))
        shapes.push_back(&child);
    std::vector<std::vector<QLShape*>> rows = groupedBySlice(shapes, &horizontalSlice, true);
    html += htmlTabsForString(shape, html) + "<table>\n";
    for (const std::vector<QLShape*>& row : rows)
        appendRow(shape, row, html, origin);
    html += htmlTabsForString(shape, html) + "</table>\n";
}

HTMLContent htmlString(const QLShape& shape)
{
    const ShapeHTMLWriter* writer = writers().entryForClass(shape.classObject());
    return writer ? (*writer)(shape) : HTMLContent();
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
