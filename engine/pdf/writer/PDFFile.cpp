/*
 * Builds a PDF file in memory around one object table. The constructor registers the information
 * dictionary, the catalog and the page tree; newPage, addFont and addImage then add objects, and
 * dictionaries refer to these by the references the table hands out. Shared dictionaries, the page
 * compressor and the line cache are made when first asked for. PDFDescription comes last: it
 * resolves page links, then writes the header, the objects with their cross-reference table, and
 * the trailer.
 */
#include "engine/pdf/writer/PDFFile.h"

#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFInlineDictionary.h"
#include "engine/pdf/writer/PDFNameValue.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/PDFPageCompressor.h"
#include "engine/pdf/writer/PDFPagesTree.h"
#include "engine/pdf/writer/PDFTextLineCache.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

PDFFile::PDFFile()
    : _catalog(NSMutableDictionary::dictionary()), _infodict(NSMutableDictionary::dictionaryWithCapacity(4)),
      _objects(make<PDFXRefTable>()), _pages(make<PDFPagesTree>())
{
    // The dictionaries are registered while still incomplete. The table works with the same
    // objects, not snapshots, so CreationDate and Pages set below, and an Author set much later,
    // still reach the file.
    _objects->addPDFObject(_infodict);
    _catalog->setObjectForKey(PDFNameValue::nameWithString("Catalog"), "Type");
    _catalog->setObjectForKey(PDFNameValue::nameWithString("UseNone"), "PageMode");
    _objects->addPDFObject(_catalog);
    _catalog->setObjectForKey(_objects->addPDFObject(_pages), "Pages");
    _infodict->setObjectForKey(creationDate(std::time(nullptr)), "CreationDate");
}

PDFFile::~PDFFile() = default;

ql::pdf::PDFPageCompressor& PDFFile::pageCompressor()
{
    // A file that never asks for the compressor starts no workers.
    if (!_pageCompressor)
        _pageCompressor = std::make_unique<ql::pdf::PDFPageCompressor>(ql::pdf::PDFPageCompressor::defaultWorkerCount());
    return *_pageCompressor;
}

ql::pdf::PDFTextLineCache& PDFFile::textLineCache()
{
    if (!_textLineCache)
        _textLineCache = std::make_unique<ql::pdf::PDFTextLineCache>();
    return *_textLineCache;
}

Ref<NSString> PDFFile::PDFVersion()
{
    // Fixed text that requireMinorVersion does not change; the header line in PDFDescription takes
    // _minorVersion instead.
    return "PDF-1.2"_ns;
}

Ref<NSString> PDFFile::creationDateDescription(std::time_t time)
{
    return creationDate(time)->description();
}

Ref<PDFLiteralString> PDFFile::creationDate(std::time_t time)
{
    // Written by hand: the calendar format's month names must not follow the process locale.
    static constexpr const char* s_monthNames[12] = {"January", "February", "March",     "April",
                                                     "May",     "June",     "July",      "August",
                                                     "September", "October", "November", "December"};
    // localtime_r fills this local struct rather than a shared static one, and answers null when
    // the time cannot be represented, which gives an empty string value.
    std::tm local {};
    if (!localtime_r(&time, &local))
        return make<PDFLiteralString>();
    // tm_mon counts from 0 and tm_year from 1900: day 5, month 2, year 100 at 9:07 gives "05 March
    // 2000 09:07".
    return make<PDFLiteralString>(NSString::stringWithFormat("%02d %s %d %02d:%02d", local.tm_mday,
                                                             s_monthNames[local.tm_mon], local.tm_year + 1900,
                                                             local.tm_hour, local.tm_min));
}

Ref<PDFPage> PDFFile::newPage()
{
    Ref<PDFPage> page = make<PDFPage>(*_pages, *this);
    // A page needs both registrations: the tree sets its place in the page order and lets
    // expectedLength count it, while the table makes it an object that can be referenced.
    _pages->addPage(page);
    _objects->addPDFObject(page);
    return page;
}

void PDFFile::setAuthor(const NSString& author)
{
    _infodict->setObjectForKey(PDFLiteralString::stringWithString(author), "Author");
}

void PDFFile::setCreator(const NSString& creator)
{
    _infodict->setObjectForKey(PDFLiteralString::stringWithString(creator), "Creator");
}

void PDFFile::addInfoObjectForKey(Ref<NSObject> object, std::string_view key)
{
    // A key already present gets the new value, so an "Author" or "CreationDate" given here
    // replaces the earlier one.
    _infodict->setObjectForKey(std::move(object), key);
}

Ref<NSMutableDictionary> PDFFile::fontDict()
{
    // fontResources also comes through here, so pages can refer to the dictionary before any font
    // is listed; addResource fills the same object later.
    if (!_fontdict) {
        _fontdict = NSMutableDictionary::dictionary();
        _objects->addPDFObject(_fontdict);
    }
    return _fontdict;
}

Ref<NSMutableDictionary> PDFFile::imageDict()
{
    if (!_imagedict) {
        _imagedict = NSMutableDictionary::dictionary();
        _objects->addPDFObject(_imagedict);
    }
    return _imagedict;
}

Ref<PDFReference> PDFFile::fontResources()
{
    return _objects->objectReference(fontDict().get());
}

Ref<PDFReference> PDFFile::imageResources()
{
    return _objects->objectReference(imageDict().get());
}

void PDFFile::addFont(Ref<NSObject> font)
{
    // Texts ask for the font of the text before over and over.
    if (font && font == _lastFont)
        return;
    // The font is remembered only after it is listed. If addResource raises, _lastFont keeps its
    // old value and the same font raises again next time.
    addResource(*fontDict(), font);
    _lastFont = std::move(font);
}

void PDFFile::addImage(Ref<NSObject> image)
{
    addResource(*imageDict(), std::move(image));
}

void PDFFile::addResource(NSMutableDictionary& dictionary, Ref<NSObject> object)
{
    // A nil object takes the same path as one without a name, and raises below.
    Ref<NSString> name = object ? ql::pdf::PDFName(*object) : nullptr;
    if (!name)
        NSException::raise(NSInvalidArgumentException, "PDFFile: a font or image resource needs a PDF name");
    // The first object under a name wins. A different object with the same name is neither listed
    // nor registered, so equal names must mean interchangeable resources.
    if (dictionary.objectForKey(name.get()))
        return;
    dictionary.setObjectForKey(_objects->addPDFObject(std::move(object)), name);
}

Ref<NSObject> PDFFile::derivedObjectForSource(const NSObject& source) const
{
    auto found = _derivedObjects.find(&source);
    return found == _derivedObjects.end() ? nullptr : found->second.second;
}

void PDFFile::setDerivedObjectForSource(Ref<NSObject> derived, Ref<NSObject> source)
{
    // The address is taken first because moving source into the pair empties it. Setting a source
    // again replaces its derived object.
    const NSObject* key = source.get();
    _derivedObjects[key] = {std::move(source), std::move(derived)};
}

namespace {

Ref<NSArray> numbers(std::initializer_list<double> values)
{
    Ref<NSMutableArray> array = NSMutableArray::arrayWithCapacity(values.size());
    for (double value : values)
        array->addObject(NSNumber::numberWithDouble(value));
    return array;
}

// sRGB's D65 white point and its matrix to CIE XYZ.
Ref<NSArray> calibratedRGBSpace()
{
    Ref<PDFInlineDictionary> parameters = make<PDFInlineDictionary>();
    parameters->setObjectForKey(numbers({0.9505, 1, 1.089}), "WhitePoint");
    // The XYZ values of red, then green, then blue. Each component sums to the white point: for X,
    // 0.4124 + 0.3576 + 0.1805 = 0.9505.
    parameters->setObjectForKey(
        numbers({0.4124, 0.2126, 0.0193, 0.3576, 0.7152, 0.1192, 0.1805, 0.0722, 0.9505}), "Matrix");
    return NSArray::arrayWithObjects({PDFNameValue::nameWithString("CalRGB"), parameters});
}

} // namespace

Ref<NSObject> PDFFile::calibratedRGBResource()
{
    // The option is read at each call, so setPDFOptions has to run before colours are written.
    if (!useCalibratedColors())
        return PDFNameValue::nameWithString("DeviceRGB");
    // One object for the process, so each file registers it once.
    static const Ref<NSArray> s_calibratedRGBSpace = calibratedRGBSpace();
    return _objects->addPDFObject(s_calibratedRGBSpace);
}

NSUInteger PDFFile::expectedLength() const
{
    // The page objects, their resources and the cross-reference entries of a page take about
    // this many bytes beside its contents.
    constexpr NSUInteger bytesPerPage = 400;
    constexpr NSUInteger restOfFile = 4096;
    NSUInteger length = restOfFile;
    // Two pages with 10000 stored bytes each give 4096 + 2 * (400 + 10000) = 24896. The result
    // only sets a capacity, so an inexact estimate does not alter the file's bytes.
    for (const Ref<NSObject>& page : _pages->pages())
        length += bytesPerPage + static_cast<const PDFPage&>(*page).storedContentLength();
    return length;
}

Ref<NSMutableData> PDFFile::PDFDescription()
{
    // Page links get their Dest entry here, which must happen before their annotations are
    // written.
    _pages->resolvePageReferences();
    Ref<NSMutableData> data = NSMutableData::dataWithCapacity(expectedLength());
    // The version is fixed from this point: a requireMinorVersion call made while the objects are
    // being written comes too late for the header.
    ql::pdf::appendFormat(*data, "%%PDF-1.%d\n", _minorVersion);
    // Bytes above 127 in a comment tell transfer programs that the file is binary.
    static constexpr unsigned char s_binaryComment[] = {0x25, 0xA2, 0xA3, 0xA5, 0xA8, 0x0A};
    data->appendBytes(s_binaryComment, sizeof s_binaryComment);
    NSUInteger xrefOffset = 0;
    // Fills in xrefOffset for startxref. Writing also registers further objects, so totalEntries
    // is read for the trailer only afterwards.
    _objects->writePDF(*this, *data, xrefOffset);
    ql::pdf::appendFormat(*data, "\ntrailer\n<<\n/Size %d\n/Root %@\n/Info %@\n>>\n", _objects->totalEntries(),
                       _objects->objectReference(_catalog.get()), _objects->objectReference(_infodict.get()));
    // The offset counts from the start of data, so nothing may be put before the header later.
    ql::pdf::appendFormat(*data, "startxref\n%d\n%%%%EOF", xrefOffset);
    return data;
}
