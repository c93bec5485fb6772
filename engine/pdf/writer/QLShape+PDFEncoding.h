// QLShape(PDFEncoding): the PDF writer's walk over the shape tree. Each shape class's writer
// sits in a table filled when the PDF layer registers (registerPDFEncoding); a shape is drawn by
// the entry of its class or of its nearest superclass: plain shapes by their outline, texts and
// images by writers of their own. A new shape class adds an entry here and touches no model
// header; another output format keeps a table of its own in the same way.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/NSData.h"

#include <functional>

class PDFFile;
class PDFPage;

namespace ql::pdf {

using ShapeWriter = std::function<void(const QLShape& shape, PDFFile& file, NSMutableData& stream)>;

void registerShapeWriter(const Class* record, ShapeWriter writer);
// The entry of class T from a function that takes a T.
template <class T>
void registerShapeWriter(void (*write)(const T& shape, PDFFile& file, NSMutableData& stream))
{
    registerShapeWriter(T::staticClass(), [write](const QLShape& shape, PDFFile& file, NSMutableData& stream) {
        write(static_cast<const T&>(shape), file, stream);
    });
}

// Draws the shape and its subtree, each shape inside "q" and "Q" under its transform, into the
// page's content buffer; a shape with a URL adds a link annotation to the page after those of
// its descendants.
void writePDFDeep(QLShape& shape, PDFFile& file, NSMutableData& stream, PDFPage& page);
// Draws one shape, without its children, through its class's writer; nothing for a class
// without one.
void writePDF(const QLShape& shape, PDFFile& file, NSMutableData& stream);
// QLShape's writer: the outline scaled into the bounds, stroked and filled as the shape's
// attributes say: colour and line width, the path, then one painting operator.
void writeOutlinePDF(const QLShape& shape, PDFFile& file, NSMutableData& stream);

} // namespace ql::pdf
