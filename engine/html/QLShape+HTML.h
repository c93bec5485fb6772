// QLShape(HTML): the HTML writer's walk over the shape tree. A container is written as a table:
// its children are sorted into rows by their vertical place and, within a row, into columns by
// their horizontal place (grouping by the keys "horizontalSlice" and "verticalSlice"); each
// column is a cell. Every cell is placed absolutely (in points) at its shapes' place, measured
// from the page's block or from the placed cell it sits in, so the browser's table layout never
// moves a shape. A column of one shape without children is that shape's box; a column of one
// container holds the container's own table; any other column holds a box (or a placed block
// with a table) per shape, in reading order: top to bottom, then left to right. A box clips its
// content to the shape's bounds, as the PDF shows no more than the bounds hold. A filled or
// stroked shape's outline is drawn as SVG at its place, behind every text of the page. Places
// and sizes repeat from row to row of a table, so they go into the document's classes
// (HTMLStyleSheet).
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/NSArray.h"

#include <functional>
#include <string>

namespace ql::html {

class HTMLPageBreaks;

// Where absolutely placed boxes are measured from, in points from the page's top left: the
// page's block, or a placed cell. The page's cuts into printed pages move what lies below them.
struct HTMLOrigin {
    double top = 0;
    double left = 0;
    const HTMLPageBreaks* breaks = nullptr;
};

// What a shape shows inside its box: declarations for the box's class (its font and first
// baseline when the box is one line) and the markup inside it.
struct HTMLContent {
    std::string declarations;
    std::string body;
};

using ShapeHTMLWriter = std::function<HTMLContent(const QLShape& shape)>;

void registerShapeHTMLWriter(const Class* record, ShapeHTMLWriter writer);
// The entry of class T from a function that takes a T.
template <class T>
void registerShapeHTMLWriter(HTMLContent (*write)(const T& shape))
{
    registerShapeHTMLWriter(T::staticClass(), [write](const QLShape& shape) { return write(static_cast<const T&>(shape)); });
}

// Appends the shape's children as a table.
void appendHtmlToString(QLShape& shape, std::string& html, HTMLOrigin origin = {});
// The shape's own content through its class's writer; empty for a class without one.
HTMLContent htmlString(const QLShape& shape);
// Indentation for what is written next: none when the text so far is not empty and does not end
// with a line end (it continues the line); otherwise 3 tabs per ancestor, at most 21.
std::string htmlTabsForString(const QLShape& shape, const std::string& html);
// YES when every shape of the array has a child; YES for an empty array.
bool allShapesInArrayHaveChildren(const NSArray& shapes);

} // namespace ql::html
