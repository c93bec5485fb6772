// PDFPage: one page of a PDF file: its content stream bytes, media and crop boxes, resource
// dictionary and link annotations.
#pragma once

#include "engine/pdf/writer/PDFPageCompressor.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <future>
#include <string>

class PDFFile;
class PDFPagesTree;
class PDFStream;
class PDFXRefTable;

class PDFPage : public NSObject {
    QL_OBJECT(PDFPage, NSObject)
protected:
    // initWithParent:inFile: (PDFFile::newPage makes pages). Registers the file's image and font
    // dictionaries on first use, for the resource dictionary.
    PDFPage(PDFPagesTree& parent, PDFFile& file);
    PDFPage(const PDFPage&) = delete;

public:
    ~PDFPage() override;

    // An empty box (width or height zero or less) is not written.
    void setMediaBox(const NSRect& box) { _mediabox = box; }
    void setCropBox(const NSRect& box) { _cropbox = box; }
    // The first data becomes the content; later data follows after one space. Raises
    // NSInternalInconsistencyException once the contents are compressed.
    void appendPDFData(const NSData& data);
    void appendPDFString(const NSString& string);
    // The contents are complete: they are encoded now by the file's compression rule, so that
    // until the file is written it holds only the encoded bytes of each page. Contents to
    // compress go to the file's page compressor, whose workers compress them while the writer
    // goes on; writing the page waits for them.
    void compressContents();
    // appendPDFData and compressContents at once.
    void compressContentsFromData(const NSData& data);
    // The same for bytes the page takes over: a page without contents yet keeps them as they are,
    // without a copy.
    void compressContentsFromBytes(std::string bytes);
    // The length of the content stream as the file stores it; waits for its compression.
    NSUInteger storedContentLength() const;
    void addFont(Ref<NSObject> font);
    void addImage(Ref<NSObject> image);
    void addAnnotation(Ref<NSObject> annotation);
    PDFXRefTable& crossRefTable() const;
    // Sends resolvePageReferences:xrefTable: to every annotation that answers it, last first.
    void resolvePageReferences(PDFPagesTree& tree) const;

    void writePDF(PDFFile& file, NSMutableData& stream) const;

private:
    // Raises NSInternalInconsistencyException once the contents are compressed.
    void checkContentsNotCompressed() const;
    void setContentStreamFromBytes(std::string bytes);
    // The content stream once the compressor has finished it.
    const Ref<PDFStream>& contentStream() const;

    Ref<NSMutableArray> _annotations;
    Ref<NSMutableDictionary> _resources;
    NSRect _mediabox;
    NSRect _cropbox;
    PDFPagesTree* _parent; // not retained: the file's page tree owns this page
    PDFFile* _pdf; // not retained: the file owns the page tree and so this page
    Ref<NSMutableData> _contents;
    // Set by compressContents, which releases _contents; made from the compressor's result
    // when it is first needed.
    mutable Ref<PDFStream> _contentStream;
    mutable std::future<ql::pdf::PDFPageCompressor::Result> _compressedContents;
};
