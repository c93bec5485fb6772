// PDFFile: one PDF file being built: its object table, catalog, information dictionary, page
// tree, the font and image resources its pages share, and its options. PDFDescription
// assembles the finished bytes.
#pragma once

#include "engine/pdf/writer/PDFLiteralString.h"
#include "engine/pdf/writer/PDFReference.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

class PDFPage;
class PDFPagesTree;
class PDFXRefTable;

namespace ql::pdf {
class PDFPageCompressor;
class PDFTextLineCache;
}

// The option bits; a document passes its PDF flags.
inline constexpr unsigned PDFEmbedFontsOption = 1;
inline constexpr unsigned PDFCalibratedColorsOption = 2;
inline constexpr unsigned PDFCompressOption = 4;
inline constexpr unsigned PDFASCIIOnlyOption = 8;

class PDFFile : public NSObject {
    QL_OBJECT(PDFFile, NSObject)
protected:
    // Registers the information dictionary (object 1), the catalog (2) and the page tree (3),
    // and dates the file now.
    PDFFile();
    PDFFile(const PDFFile&) = delete;

public:
    ~PDFFile() override;

    // "PDF-1.2": the version of files that use nothing newer.
    static Ref<NSString> PDFVersion();
    // The file uses a feature of PDF 1.minor (soft masks 1.4, colour-key masks and progressive
    // JPEG 1.3): its header names the highest version asked for.
    void requireMinorVersion(int minor) { _minorVersion = std::max(_minorVersion, minor); }
    int minorVersion() const { return _minorVersion; }
    // The creation date as the information dictionary holds it: "(%d %B %Y %H:%M)" in the
    // local time zone, English month names.
    static Ref<NSString> creationDateDescription(std::time_t time);
    // The same date as the string value the information dictionary holds.
    static Ref<PDFLiteralString> creationDate(std::time_t time);

    PDFXRefTable& crossRefTable() const { return *_objects; }
    // A new last page, registered in the file.
    Ref<PDFPage> newPage();

    // Stored as literal strings, escaped when written.
    void setAuthor(const NSString& author);
    void setCreator(const NSString& creator);
    // Any value: typed values (PDFLiteralString, PDFNameValue, numbers, arrays) write their syntax.
    void addInfoObjectForKey(Ref<NSObject> object, std::string_view key);

    // The dictionaries the pages share, made and registered on first use, and their references.
    Ref<NSMutableDictionary> fontDict();
    Ref<NSMutableDictionary> imageDict();
    Ref<PDFReference> fontResources();
    Ref<PDFReference> imageResources();
    // Lists the object under its PDFName unless that name is taken; an object without a name
    // raises NSInvalidArgumentException.
    void addFont(Ref<NSObject> font);
    void addImage(Ref<NSObject> image);
    // "/DeviceRGB", or with calibrated colours the reference of the file's CalRGB space.
    Ref<NSObject> calibratedRGBResource();

    // Objects a writer derives once per file from another object (an image's XObject, the objects
    // copied from a placed PDF file), found by the source's identity; nil when none. The file
    // keeps both alive, so a source cannot die and be mistaken for a new one.
    Ref<NSObject> derivedObjectForSource(const NSObject& source) const;
    void setDerivedObjectForSource(Ref<NSObject> derived, Ref<NSObject> source);

    void setPDFOptions(unsigned options) { _options = options; }
    bool shouldEmbedFonts() const { return _options & PDFEmbedFontsOption; }
    bool useCalibratedColors() const { return _options & PDFCalibratedColorsOption; }
    bool shouldCompressImages() const { return _options & PDFCompressOption; }
    bool generateASCIIOnly() const { return _options & PDFASCIIOnlyOption; }

    // The compressor of the pages' content streams, started on first use with its default
    // number of workers.
    ql::pdf::PDFPageCompressor& pageCompressor();
    // The one-line layouts of the file's texts, kept while the file is written.
    ql::pdf::PDFTextLineCache& textLineCache();

    // The finished file, once page links are resolved. Ask once: writing registers the pages'
    // content streams and resource dictionaries.
    Ref<NSMutableData> PDFDescription();

private:
    void addResource(NSMutableDictionary& dictionary, Ref<NSObject> object);
    // About the length of the file: reserved at once, since growing by doubling would leave a
    // large file's length twice over in freed memory.
    NSUInteger expectedLength() const;

    Ref<NSMutableDictionary> _catalog;
    Ref<NSMutableDictionary> _infodict;
    Ref<NSMutableDictionary> _fontdict;
    Ref<NSMutableDictionary> _imagedict;
    // The font addFont listed last.
    Ref<NSObject> _lastFont;
    Ref<PDFXRefTable> _objects;
    Ref<PDFPagesTree> _pages;
    std::unordered_map<const NSObject*, std::pair<Ref<NSObject>, Ref<NSObject>>> _derivedObjects;
    unsigned _options = 0;
    int _minorVersion = 2;
    // Made on first use; its workers stop when the file goes.
    std::unique_ptr<ql::pdf::PDFPageCompressor> _pageCompressor;
    std::unique_ptr<ql::pdf::PDFTextLineCache> _textLineCache;
};
