#include "engine/pdf/writer/QLShape+PDFEncoding.h"

#include "engine/foundation/QLClassTable.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/graphics/QLPath.h"
#include "engine/graphics/QLTransform.h"
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "engine/pdf/writer/PDFHyperlink.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/QLColor+PDFEncoding.h"
#include "engine/pdf/writer/QLPath+PDFEncoding.h"
#include "platform/foundation/NSData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace ql::pdf {

namespace {

// Filled once at registration; single-threaded by design.
QLClassTable<ShapeWriter>& writers()
{
    static QLClassTable<ShapeWriter> table;
    return table;
}

} // namespace

void registerShapeWriter(const Class* record, ShapeWriter writer)
{
    writers().setEntryForClass(record, std::move(writer));
}

namespace {

// "q", a newline and the shape's matrix with its newline unless the matrix is the identity (within
// QLTransform's tolerance), in one piece. A shape that is only moved (most of a report's) has its
// translation written as its transform would hold it, without one being built.
void appendSaveAndMatrix(std::string& bytes, const QLShape& shape)
{
    char line[6 * (PDFNumberLength + 1) + 16];
    char* out = std::copy_n("q\n", 2, line);
    auto append = [&] {
        out = std::copy_n("cm\n", 3, out);
        bytes.append(line, static_cast<std::size_t>(out - line));
    };
    if (shape.isOnlyTranslated()) {
        // The sum turns -0 into +0, as the transform's components have it.
        float tx = shape.translationX() + 0.0f;
        float ty = shape.translationY() + 0.0f;
        if (std::fabs(tx) < 0.00001f && std::fabs(ty) < 0.00001f) {
            bytes.append(line, 2);
            return;
        }
        out = std::copy_n("1 0 0 1 ", 8, out);
        out = writePDFNumber(out, tx);
        *out++ = ' ';
        out = writePDFNumber(out, ty);
        *out++ = ' ';
        append();
        return;
    }
    Ref<QLTransform> matrix = shape.transform();
    if (matrix->isEqualToTransform(*QLTransform::identity())) {
        bytes.append(line, 2);
        return;
    }
    for (double entry : {matrix->a(), matrix->b(), matrix->c(), matrix->d(), matrix->tx(), matrix->ty()}) {
        out = writePDFNumber(out, entry);
        *out++ = ' ';
    }
    append();
}

} // namespace

void writePDFDeep(QLShape& shape, PDFFile& file, NSMutableData& stream, PDFPage& page)
{
    // Written straight into the stream's bytes: a page has a few hundred shapes.
    std::string& bytes = stream.storage();
    appendSaveAndMatrix(bytes, shape);
    writePDF(shape, file, stream);
    // The array is replaced, never changed, when children change: hold the one being walked.
    Ref<NSArray> children = shape.children();
    if (children->count() == 0) {
        bytes += "\nQ\n";
    } else {
        bytes += '\n';
        for (NSUInteger index = 0; index < children->count(); ++index)
            writePDFDeep(*static_ref_cast<QLShape>(children->objectAtIndex(index)), file, stream, page);
        bytes += "Q\n";
    }
    if (Ref<NSString> url = shape.url())
        page.addAnnotation(make<PDFHyperlink>(*url, shape.convertRectToShape(shape.bounds(), nullptr)));
}

void writePDF(const QLShape& shape, PDFFile& file, NSMutableData& stream)
{
    if (const ShapeWriter* writer = writers().entryForClass(shape.classObject()))
        (*writer)(shape, file, stream);
}

namespace {

// The outline of a shape that strokes or fills it; out of line, so that the test before stays
// cheap for the shapes without one, nearly every text.
[[gnu::noinline]] void writePaintedOutlinePDF(const QLShape& shape, bool strokes, bool fills, PDFFile& file,
                                              NSMutableData& stream)
{
    Ref<QLPath> outline = shape.path();
    if (!outline)
        return;
    // The graphics state comes before the path: between a path and its painting operator only
    // clipping operators may appear (PDF Reference 4.4.1).
    if (strokes) {
        if (Ref<QLColor> colour = shape.strokeColor())
            appendFormat(stream, "%@ ", PDFStrokeOperator(*colour->nonAppKitVersion()));
        appendFormat(stream, "%s w ", PDFNumberDescription(shape.lineWidth()));
    }
    if (fills) {
        if (Ref<QLColor> colour = shape.color())
            appendFormat(stream, "%@ ", PDFFillOperator(*colour->nonAppKitVersion()));
    }
    writePathPDF(*outline->pathInRect(shape.bounds()), file, stream);
    // The shape's own path holds the winding rule.
    Ref<NSString> painting = !fills ? PDFStrokeOperator(*outline)
                             : strokes ? PDFFillAndStrokeOperator(*outline)
                                       : PDFFillOperator(*outline);
    appendString(stream, painting ? *painting : *"n"_ns);
}

} // namespace

void writeOutlinePDF(const QLShape& shape, PDFFile& file, NSMutableData& stream)
{
    bool strokes = shape.drawsStroke();
    bool fills = shape.drawsFill();
    // Asked only when drawn: most texts have no outline, and some shapes build their path.
    if (strokes || fills)
        writePaintedOutlinePDF(shape, strokes, fills, file, stream);
}

} // namespace ql::pdf
