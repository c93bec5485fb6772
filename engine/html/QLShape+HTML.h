// QLShape(HTML): the HTML writer's walk over the shape tree. A container is written as a table:
// its children are sorted into rows by their vertical place and, within a row, into columns by
// their horizontal place (grouping by the keys "horizontalSlice" and "verticalSlice"); gaps
// become empty spacer cells. A child with children becomes a nested table inside its cell (a
// table only ever sits in a cell); any other child writes its own content through its class's
// entry in a table filled when the HTML layer registers: texts their spans, other shapes
// nothing. A cell of shapes without children is placed absolutely at the shapes' place on the
// page, measured from the page's block (or from the placed cell it sits in), and each shape's
// content (or link) stands in a block at the shape's own place in it. A filled or stroked
// shape's outline is drawn as SVG at its place, behind every text of the page.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"

#include <functional>
#include <string>

namespace ql::html {

// Where absolutely placed boxes are measured from, in pixels from the page's top left: the
// page's block, or a placed cell that holds nested tables.
struct HTMLOrigin {
    int top = 0;
    int left = 0;
};

using ShapeHTMLWriter = std::function<std::string(const QLShape& shape)>;

QL_EXPORT void registerShapeHTMLWriter(const Class* record, ShapeHTMLWriter writer);
// The entry of class T from a function that takes a T.
template <class T>
void registerShapeHTMLWriter(std::string (*write)(const T& shape))
{
    registerShapeHTMLWriter(T::staticClass(), [write](const QLShape& shape) { return write(static_cast<const T&>(shape)); });
}

// Appends the shape's children as a table.
QL_EXPORT void appendHtmlToString(QLShape& shape, std::string& html, HTMLOrigin origin = {});
// The shape's own content through its class's writer; empty for a class without one.
QL_EXPORT std::string htmlString(const QLShape& shape);
// Indentation for what is written next: none when the text so far is not empty and does not end
// with a line end (it continues the line); otherwise 3 tabs per ancestor, at most 21.
QL_EXPORT std::string htmlTabsForString(const QLShape& shape, const std::string& html);
// YES when every shape of the array has a child; YES for an empty array.
QL_EXPORT bool allShapesInArrayHaveChildren(const NSArray& shapes);

} // namespace ql::html
