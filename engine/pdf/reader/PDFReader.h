// PDFReader: the image reader of PDF data. It delivers no bitmap: it reads the file's
// cross-reference sections, loads objects on demand, finds pages with their inherited
// attributes and decodes streams, so that PDF output can carry a page over as a form XObject.
//
// PDF files are outside input: every chain, nesting, count and decoded size is bounded, and a
// file that breaks a bound fails with "PDF Parse Error" and a reason saying what is wrong.
#pragma once

#include "engine/images/QLImageReader.h"
#include "engine/pdf/reader/PDFLexer.h"
#include "engine/pdf/reader/PDFParsedStream.h"
#include "engine/pdf/reader/PDFXRefEntry.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSGeometry.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class PDFFile;
class PDFStream;

inline constexpr const char* PDFParseErrorException = "PDF Parse Error";

// Only the page check is API (the PostScript bundle calls it); the engine makes readers by class.
class PDFReader : public QLImageReader {
    QL_OBJECT(PDFReader, QLImageReader)
protected:
    // Public for the reader registry, which makes readers by class.
    PDFReader();
    PDFReader(const PDFReader&) = delete;

public:
    ~PDFReader() override;
    // Answers "imageUnfilteredFileTypes" ("pdf", "PDF") and "isMultiplePage" (YES).
    static void setUpClass(Class& record);

    // Reads the header, the end of the file and the cross-reference chain. Any failure raises
    // "PDF Parse Error" with "An error occurred while reading PDF file : " and the reason;
    // encrypted files are refused so.
    void initWithData(const Ref<NSData>& data) override;

    // Raises as PDF output would for the 0-based page of the bytes (a file that does not read, a
    // page that is missing, without a box, or whose contents or forms decode beyond the
    // budget): a check before another program (Poppler) renders the page. The name is the
    // picture's, for warnings.
    QL_EXPORT static void checkPageForPlacing(const Ref<NSData>& data, int page, const Ref<NSString>& name);

    // The Count of the catalog's page tree.
    int totalPages();
    // Raises NSGenericException "Page number %d out of range 0-%d for PDF file" outside
    // 0...totalPages - 1.
    void setCurrentPage(int page);
    int currentPage() const { return _currentPage; }

    // The current page's size as it is shown (its box, turned by Rotate), in points.
    int pixelsWide() override;
    int pixelsHigh() override;

    // The page's visible box (the inherited CropBox, else the MediaBox) with its corners in
    // order, and its Rotate as 0, 90, 180 or 270. Raises "PDF Parse Error" for a page without a
    // box or with a box of no width or height.
    NSRect pageBoxForPage(const NSDictionary& page, int& rotation);
    // The current page as a form XObject of the file under the resource name (PDFPageImporter).
    Ref<PDFStream> formXObjectForCurrentPage(PDFFile& file, const NSString& name);

    // The page dictionary of the 0-based page number.
    Ref<NSDictionary> findPageNumber(int page);
    // The page's value for the key or, when it has none, the nearest value up its Parent
    // links; nil when no node has one. Not resolved.
    Ref<NSObject> inheritedAttributeForKeyInPage(std::string_view key, const NSDictionary& page);

    // The trailer's Root (an entry until resolved).
    const Ref<NSObject>& catalog() const { return _catalog; }
    // The entry of an object number; numbers outside the file give an entry of no object.
    Ref<PDFXRefEntry> PDFObjectNumber(long long number);
    // The entry's object, loaded on first use; nil for a free or unknown object (PDF null).
    Ref<NSObject> PDFObjectForXRefEntry(PDFXRefEntry& entry);
    // The object an entry stands for (following entries that stand for entries); any other
    // value unchanged.
    Ref<NSObject> resolveObject(const Ref<NSObject>& object);
    // The stream's bytes through its filters in order, with their decode parameters. Raises
    // when a stream decodes to more than ql::PDFMaximumDecodedLength bytes, or the file's
    // streams together to more than 256 MB.
    Ref<NSData> decodeStream(const PDFParsedStream& stream);
    // The same, with a budget of the caller's (what is left of a page's): a stream that would
    // exceed it raises "PDF Parse Error" with callerLimitFormat and ql::PDFMaximumDecodedLength.
    Ref<NSData> decodeStreamWithinLength(const PDFParsedStream& stream, std::size_t callerRemaining,
                                         const char* callerLimitFormat);
    // The page's contents, its streams decoded and joined with a line end between them, in at
    // most ql::PDFMaximumDecodedLength bytes; a missing Contents gives no bytes.
    Ref<NSData> decodedContentsOfPage(const NSDictionary& page);
    // Decodes every form XObject the page draws, and the forms those draw, each once, in at most
    // ql::PDFMaximumDecodedLength bytes in all; raises "PDF Parse Error" beyond that. Checks a
    // page before another program renders it.
    void decodeFormsOfPage(const NSDictionary& page);

    // Diagnosis: every object ("%d) = %@\n") or one page ("Page %d = %@\n") to the log.
    void dumpAll();
    void dumpPage(int page);

    // Drops every loaded object and reads the cross-reference chain again.
    void reparsePDFData();

private:
    // One object as a cross-reference section lists it.
    struct XRefLine {
        long long number;
        PDFXRefEntry::State state;
        std::size_t offset;
        int streamNumber;
        int streamIndex;
    };
    // An object stream's decoded bytes and the object number and offset of each object in it.
    struct ObjectStream {
        Ref<NSData> decoded;
        std::size_t first = 0;
        std::vector<std::pair<long long, std::size_t>> objects;
    };
    class LoadGuard;
    class NestingGuard;

    void parsePDFData();
    static Ref<NSData> dataFromHeader(const Ref<NSData>& data);
    const std::unordered_map<long long, std::size_t>& scannedObjectOffsets();
    void rebuildXRefByScanning(const NSException& failure);
    std::vector<std::pair<std::size_t, long long>> scannedObjectsHolding(std::string_view keyword);
    void addObjectsOfScannedObjectStreams();
    Ref<NSObject> catalogFromLastTrailer();
    Ref<NSDictionary> trailerDictionaryAt(std::size_t keyword);
    Ref<NSDictionary> crossReferenceStreamDictionary(long long number);
    Ref<NSObject> catalogFromScannedObjects();
    bool objectHeaderAt(std::size_t offset, long long number);
    long long lengthUpToEndstream(std::size_t start);
    [[noreturn]] void raiseContentsNotAStream(const Ref<NSObject>& contents, const Ref<NSObject>& resolved, long index);
    void releaseObjects();
    void readPDFXRefTables(std::size_t offset);
    Ref<NSDictionary> readXRefSection(std::size_t offset, std::vector<XRefLine>& lines);
    Ref<NSDictionary> readXRefTable(std::vector<XRefLine>& lines);
    Ref<NSDictionary> readXRefStream(const PDFParsedStream& stream, std::vector<XRefLine>& lines);
    void applyXRefLines(const std::vector<XRefLine>& lines);
    void checkObjectCount(long long first, long long count);

    Ref<NSObject> parsePDFObject(int& token);
    Ref<NSObject> parsePDFDictionary();
    Ref<NSMutableArray> parsePDFArray();
    Ref<NSObject> parseStreamBody(Ref<NSMutableDictionary> dictionary);
    void requireToken(int expected, const char* reason);
    long long requireInteger(const char* reason);

    Ref<NSObject> loadObjectAtOffset(PDFXRefEntry& entry);
    Ref<NSObject> loadCompressedObject(PDFXRefEntry& entry);
    Ref<NSObject> loadFromObjectStream(PDFXRefEntry& entry);
    const ObjectStream& objectStream(int number);

    Ref<NSDictionary> traversePagesForPageNumberStart(const Ref<NSObject>& node, int page, long long& start,
                                                      std::vector<const NSObject*>& path);
    Ref<NSDictionary> pageTreeRoot();
    Ref<NSDictionary> resolveDictionary(const Ref<NSObject>& object);
    std::optional<long long> resolveInteger(const Ref<NSObject>& object);
    std::optional<double> resolveNumber(const Ref<NSObject>& object);
    NSSize shownPageSize();

    Ref<NSData> _data;
    // The lexer of the file, and the one objects are parsed with (the file's, or one over an
    // object stream's decoded bytes).
    Ref<PDFLexer> _fileLexer;
    Ref<PDFLexer> _lexer;
    // Entries by object number, made when a cross-reference section lists the number or an
    // object refers to it.
    std::unordered_map<long long, Ref<PDFXRefEntry>> _xref;
    Ref<NSObject> _catalog;
    int _currentPage = 0;
    std::unordered_map<int, ObjectStream> _objectStreams;
    // Where a scan of the file finds each object, made when the cross-reference data fails.
    std::optional<std::unordered_map<long long, std::size_t>> _scannedOffsets;
    std::size_t _decodedTotal = 0;
    int _parseDepth = 0;
    int _loadDepth = 0;
};
