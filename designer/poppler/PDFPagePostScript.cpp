// The only designer source that needs Qt: poppler's converter writes into a Qt buffer. Built as
// the module the editor loads on first use (designer/editor/PDFPagePostScript.h).
#include "designer/editor/PDFPagePostScript.h"

#include <poppler/qt6/poppler-qt6.h>

#include <QBuffer>
#include <QByteArray>

#include <cmath>
#include <memory>

// Each failure returns before the assignment at the end, so postScript keeps its old contents
// whenever the answer is false.
bool ql::QLPostScriptOfPDFPage(std::string_view pdf, int pageNumber, std::string& postScript)
{
    std::unique_ptr<Poppler::Document> document =
        Poppler::Document::loadFromData(QByteArray(pdf.data(), static_cast<qsizetype>(pdf.size())));
    // pageNumber counts from 1, as does the converter's page list, while page() counts from 0;
    // hence the subtraction below.
    if (!document || document->isLocked() || pageNumber < 1 || pageNumber > document->numPages())
        return false;
    std::unique_ptr<Poppler::Page> page = document->page(pageNumber - 1);
    if (!page)
        return false;
    QSizeF size = page->pageSizeF();
    QByteArray output;
    QBuffer buffer(&output);
    if (!buffer.open(QIODevice::WriteOnly))
        return false;
    // The converter writes through buffer into output, so both have to exist before it and outlast
    // convert().
    std::unique_ptr<Poppler::PSConverter> converter = document->psConverter();
    converter->setOutputDevice(&buffer);
    converter->setPageList({pageNumber});
    // Paper sizes are whole points, so fractions round up: a page 595.28 wide gets paper 596 wide
    // and loses no edge.
    converter->setPaperWidth(static_cast<int>(std::ceil(size.width())));
    converter->setPaperHeight(static_cast<int>(std::ceil(size.height())));
    converter->setPSOptions(Poppler::PSConverter::PrintToEPS);
    if (!converter->convert() || output.isEmpty())
        return false;
    postScript.assign(output.constData(), static_cast<std::size_t>(output.size()));
    return true;
}
