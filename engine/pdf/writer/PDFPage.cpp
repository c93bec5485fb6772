/*
 * Page content gathers in _contents until a compress call closes it. The bytes then go either to
 * the file's page compressor, which leaves a future, or straight into an unfiltered stream.
 * contentStream() turns the future into a stream when it is first needed, and writePDF adds that
 * stream to the cross-reference table and refers to it. Appending must therefore come before
 * closing. Fonts and images are passed on to the file, whose resources the page's dictionary
 * points to.
 */
#include "engine/pdf/writer/PDFPage.h"

#include "engine/pdf/writer/NSData+PDFEncoding.h"
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "engine/pdf/writer/PDFNameValue.h"
#include "engine/pdf/writer/PDFPagesTree.h"
#include "engine/pdf/writer/PDFStream.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "platform/foundation/NSException.h"

PDFPage::PDFPage(PDFPagesTree& parent, PDFFile& file)
    : _resources(NSMutableDictionary::dictionary()), _parent(&parent), _pdf(&file)
{
    _resources->setObjectForKey(NSArray::arrayWithObjects({PDFNameValue::nameWithString("PDF"), PDFNameValue::nameWithString("Text"),
                                                           PDFNameValue::nameWithString("ImageC")}),
                               "ProcSet");
    // These come from the file, not the page, so a picture or font added through one page is
    // listed in the resources the others use too.
    _resources->setObjectForKey(file.imageResources(), "XObject");
    _resources->setObjectForKey(file.fontResources(), "Font");
}

PDFPage::~PDFPage() = default;

void PDFPage::appendPDFData(const NSData& data)
{
    checkContentsNotCompressed();
    if (!_contents) {
        _contents = make<NSMutableData>(std::string(data.view()));
        return;
    }
    // Without the space, the last operator of one piece and the first of the next could run
    // together: "Q" and "q" would read as "Qq".
    ql::pdf::appendChar(*_contents, ' ');
    _contents->appendData(data);
}

void PDFPage::appendPDFString(const NSString& string)
{
    Ref<NSMutableData> bytes = NSMutableData::data();
    ql::pdf::appendString(*bytes, string);
    appendPDFData(*bytes);
}

void PDFPage::compressContents()
{
    // A page without contents is left open and can still be appended to; a second call after
    // closing also ends here.
    if (!_contents)
        return;
    // The bytes are moved out, not copied, so _contents is spent and must be dropped on the next
    // line.
    setContentStreamFromBytes(std::move(_contents->storage()));
    _contents = nullptr;
}

void PDFPage::compressContentsFromData(const NSData& data)
{
    appendPDFData(data);
    compressContents();
}

void PDFPage::compressContentsFromBytes(std::string bytes)
{
    checkContentsNotCompressed();
    // Earlier contents have to be joined with the new bytes, which costs a copy; only a page with
    // none can hand its bytes straight on.
    if (_contents) {
        ql::pdf::appendChar(*_contents, ' ');
        _contents->appendBytes(bytes);
        compressContents();
        return;
    }
    setContentStreamFromBytes(std::move(bytes));
}

void PDFPage::checkContentsNotCompressed() const
{
    // Closed contents are in one of two states: a future still to be collected, or a finished
    // stream. Both have to be tested, as collecting the future makes it invalid.
    if (_contentStream || _compressedContents.valid())
        NSException::raise(NSInternalInconsistencyException, "the page's contents are already compressed");
}

void PDFPage::setContentStreamFromBytes(std::string bytes)
{
    // Both the file's setting and the size must favour compression; otherwise the bytes are stored
    // as they are, with no filter.
    if (_pdf->shouldCompressImages() && ql::pdf::isWorthCompressing(bytes.size())) {
        _compressedContents = _pdf->pageCompressor().compress(std::move(bytes));
        return;
    }
    _contentStream = make<PDFStream>(make<NSData>(std::move(bytes)), nullptr);
}

const Ref<PDFStream>& PDFPage::contentStream() const
{
    // An invalid future means there is nothing to collect: the contents never went to the
    // compressor, were collected earlier, or are not closed yet.
    if (!_compressedContents.valid())
        return _contentStream;
    ql::pdf::PDFPageCompressor::Result result;
    try {
        // Blocks until the compression is done. A future gives its result once, which is why the
        // stream made from it is kept in _contentStream.
        result = _compressedContents.get();
    } catch (const std::exception& error) {
        NSException::raiseFormat("Internal Compressor Error", "Error compressing a page's contents: %s", error.what());
    }
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    // The compressor returns the original bytes when Flate does not shorten them; a Filter entry
    // would then make a reader try to inflate plain content.
    if (result.compressed)
        dictionary->setObjectForKey(PDFNameValue::nameWithString("FlateDecode"), "Filter");
    _contentStream = make<PDFStream>(make<NSData>(std::move(result.bytes)), dictionary.get());
    return _contentStream;
}

NSUInteger PDFPage::storedContentLength() const
{
    // Contents not closed yet have no stream, so their raw length counts.
    if (const Ref<PDFStream>& contents = contentStream())
        return contents->data()->length();
    return _contents ? _contents->length() : 0;
}

void PDFPage::addFont(Ref<NSObject> font)
{
    _pdf->addFont(std::move(font));
}

void PDFPage::addImage(Ref<NSObject> image)
{
    _pdf->addImage(std::move(image));
}

void PDFPage::addAnnotation(Ref<NSObject> annotation)
{
    if (!_annotations)
        _annotations = NSMutableArray::array();
    _annotations->addObject(std::move(annotation));
}

PDFXRefTable& PDFPage::crossRefTable() const
{
    return _pdf->crossRefTable();
}

void PDFPage::resolvePageReferences(PDFPagesTree& tree) const
{
    if (!_annotations)
        return;
    static const SEL s_resolveSelector("resolvePageReferences:xrefTable:");
    Ref<NSObject> treeObject(&tree);
    Ref<NSObject> tableObject(&crossRefTable());
    // NSUInteger is unsigned, so the index runs from the count down to 1 and is lowered at the
    // access: three annotations are visited as 2, 1, 0.
    for (NSUInteger index = _annotations->count(); index > 0; --index) {
        Ref<NSObject> annotation = _annotations->objectAtIndex(index - 1);
        if (annotation->respondsToSelector(s_resolveSelector))
            annotation->performSelector(s_resolveSelector, treeObject, tableObject);
    }
}

void PDFPage::writePDF(PDFFile& file, NSMutableData& stream) const
{
    PDFXRefTable& table = file.crossRefTable();
    ql::pdf::appendFormat(stream, "<< /Type /Page\n/Parent %@\n", table.objectReference(_parent));
    // Waits for the compressor if need be. Contents that were never closed are still written, as
    // an unfiltered stream, and a page with neither gets no Contents entry.
    if (const Ref<PDFStream>& contents = contentStream())
        ql::pdf::appendFormat(stream, "/Contents %@\n", table.addPDFObject(contents));
    else if (_contents)
        ql::pdf::appendFormat(stream, "/Contents %@\n", table.addPDFObject(make<PDFStream>(_contents, nullptr)));
    // In PDF a page without its own box inherits one from its parent node, so leaving out an empty
    // rectangle differs from writing it.
    if (!NSIsEmptyRect(_mediabox))
        ql::pdf::appendFormat(stream, "/MediaBox %@\n", PDFRectArrayDescription(_mediabox));
    if (!NSIsEmptyRect(_cropbox))
        ql::pdf::appendFormat(stream, "/CropBox %@\n", PDFRectArrayDescription(_cropbox));
    ql::pdf::appendFormat(stream, "/Resources %@\n", table.addPDFObject(_resources));
    if (_annotations)
        ql::pdf::appendFormat(stream, "/Annots %@\n", table.addPDFObject(_annotations));
    ql::pdf::appendString(stream, ">>");
}
