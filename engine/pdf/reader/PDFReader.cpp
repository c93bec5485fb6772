#include "engine/pdf/reader/PDFReader.h"

#include "engine/pdf/reader/NSData+PDFDecompressors.h"
#include "engine/pdf/reader/PDFPageImporter.h"
#include "engine/pdf/reader/PDFParsedName.h"
#include "engine/pdf/reader/PDFParsedString.h"
#include "engine/pdf/writer/PDFStream.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <set>

namespace {

// Bounds on what a file may ask of the reader. Object numbers stop at the PDF implementation
// limit (PDF 1.7 reference, Annex C); the rest are far above what real files need.
constexpr long long s_maximumObjectNumber = 8388607;
constexpr std::size_t s_maximumObjectCount = std::size_t(1) << 20;
constexpr std::size_t s_maximumXRefSections = 1024;
constexpr int s_maximumNesting = 256;
constexpr int s_maximumLoadDepth = 64;
constexpr std::size_t s_maximumPageTreeDepth = 256;
constexpr int s_maximumReferenceChain = 32;
constexpr NSUInteger s_maximumFilters = 32;
constexpr std::size_t s_maximumDecodedTotal = std::size_t(256) << 20;

constexpr const char* s_badObjectReason = "xref table entry doesn't point to valid object definition";
constexpr const char* s_pageTreeReason = "error traversing pages tree";
constexpr const char* s_encryptedReason = "The file is encrypted; encrypted PDF files cannot be placed";

[[noreturn]] void raiseParseError(std::string_view reason)
{
    NSException::raise(PDFParseErrorException, reason);
}

template <class... Arguments>
[[noreturn]] void raiseParseError(std::string_view format, const Arguments&... arguments)
{
    NSException::raiseFormat(PDFParseErrorException, format, arguments...);
}

// An error while an object is read names where it happened: the object's number and its offset
// in the file (or the object stream holding it). The innermost object names itself; objects
// that read it pass its error on unchanged.
constexpr const char* s_placeKey = "PDFObjectNumber";

template <class Place, class Reading>
Ref<NSObject> readPlacing(int objectNumber, const Place& place, const Reading& reading)
{
    try {
        return reading();
    } catch (const NSException& exception) {
        if (exception.userInfo() && exception.userInfo()->objectForKey(s_placeKey))
            throw;
        auto info = NSMutableDictionary::dictionary();
        if (exception.userInfo())
            info->addEntriesFromDictionary(*exception.userInfo());
        info->setObjectForKey(NSNumber::numberWithInt(objectNumber), s_placeKey);
        NSException::raise(exception.name(), exception.reason() + (" (" + place() + ")"), info);
    }
}

std::optional<long long> integerValue(const NSObject* object)
{
    auto* number = dynamic_cast<const NSNumber*>(object);
    if (!number)
        return std::nullopt;
    const Value& value = number->value();
    if (!value.isNumeric() || value.isFloatingPoint() || value.kind() == Value::Kind::Bool)
        return std::nullopt;
    return value.longLongValue();
}

bool isName(const NSObject* object, std::string_view name)
{
    auto* parsed = dynamic_cast<const PDFParsedName*>(object);
    return parsed && parsed->isEqualToName(name);
}

} // namespace

// Marks an entry as being read and puts the lexers back afterwards, so that an object whose
// reading needs itself (a stream whose Length is its own object) fails instead of recursing.
class PDFReader::LoadGuard {
public:
    LoadGuard(PDFReader& reader, PDFXRefEntry& entry)
        : _reader(reader), _entry(entry), _lexer(reader._lexer), _state(reader._fileLexer->lexingState())
    {
        if (entry.isLoading())
            raiseParseError("Object %d refers to itself while it is being read", entry.objectNumber());
        if (reader._loadDepth >= s_maximumLoadDepth)
            raiseParseError("Objects need more than %d other objects to be read", s_maximumLoadDepth);
        entry.setLoading(true);
        ++reader._loadDepth;
    }
    ~LoadGuard()
    {
        --_reader._loadDepth;
        _entry.setLoading(false);
        _reader._fileLexer->restoreLexingState(_state);
        _reader._lexer = _lexer;
    }
    LoadGuard(const LoadGuard&) = delete;
    LoadGuard& operator=(const LoadGuard&) = delete;

private:
    PDFReader& _reader;
    PDFXRefEntry& _entry;
    Ref<PDFLexer> _lexer;
    PDFLexer::LexingState _state;
};

class PDFReader::NestingGuard {
public:
    explicit NestingGuard(PDFReader& reader) : _reader(reader)
    {
        if (reader._parseDepth >= s_maximumNesting)
            raiseParseError("Arrays and dictionaries nested more than %d deep", s_maximumNesting);
        ++reader._parseDepth;
    }
    ~NestingGuard() { --_reader._parseDepth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    PDFReader& _reader;
};

PDFReader::PDFReader() = default;

PDFReader::~PDFReader()
{
    releaseObjects();
}

void PDFReader::setUpClass(Class& record)
{
    record.addClassMethod(SEL("imageUnfilteredFileTypes"), [](std::span<const Value>) {
        Ref<NSMutableArray> types = NSMutableArray::array();
        types->addObject(NSString::stringWithUTF8String("pdf"));
        types->addObject(NSString::stringWithUTF8String("PDF"));
        return Value::ofObject(types);
    });
    record.addClassMethod(SEL("isMultiplePage"), [](std::span<const Value>) { return Value::ofBool(true); });
}

void PDFReader::initWithData(const Ref<NSData>& data)
{
    constexpr const char* s_loadingFormat = "An error occurred while reading PDF file : %s";
    try {
        _data = data ? data : NSData::data();
        parsePDFData();
    } catch (const NSException& exception) {
        releaseObjects();
        NSException::raiseFormat(PDFParseErrorException, s_loadingFormat, exception.reason());
    } catch (const std::bad_alloc&) {
        releaseObjects();
        NSException::raiseFormat(PDFParseErrorException, s_loadingFormat, "out of memory");
    }
}

// Damaged files open as viewers open them: bytes before the header are dropped (offsets count
// from the header), and a cross-reference chain that cannot be read is rebuilt by scanning the
// file for its objects.
void PDFReader::checkPageForPlacing(const Ref<NSData>& data, int page, const Ref<NSString>& name)
{
    Ref<PDFReader> reader = make<PDFReader>();
    if (name)
        reader->setImageName(name);
    reader->initWithData(data);
    reader->setCurrentPage(page);
    Ref<NSDictionary> pageDictionary = reader->findPageNumber(page);
    int rotation = 0;
    reader->pageBoxForPage(*pageDictionary, rotation);
    reader->decodedContentsOfPage(*pageDictionary);
    reader->decodeFormsOfPage(*pageDictionary);
}

void PDFReader::parsePDFData()
{
    _data = dataFromHeader(_data);
    _fileLexer = make<PDFLexer>(_data);
    _lexer = _fileLexer;
    _decodedTotal = 0;
    _scannedOffsets.reset();
    if (_lexer->nextPDFToken() != PDFHeaderToken)
        raiseParseError("PDF header not found");
    try {
        std::size_t offset = 0;
        if (!_lexer->findPDFXRef(offset))
            raiseParseError("Error parsing end of file");
        readPDFXRefTables(offset);
    } catch (const NSException& exception) {
        if (std::string_view(exception.reason()).starts_with(s_encryptedReason))
            throw;
        rebuildXRefByScanning(exception);
    }
}

Ref<NSData> PDFReader::dataFromHeader(const Ref<NSData>& data)
{
    // Viewers look this far for the header.
    constexpr std::size_t s_headerSearchLength = 1024;
    std::string_view bytes = data->view();
    std::size_t header = bytes.substr(0, s_headerSearchLength).find("%PDF-");
    if (header == std::string_view::npos || header == 0)
        return data;
    return data->subdataWithRange(NSMakeRange(header, bytes.size() - header));
}

// Where "N G obj" stands in the file, by object number: the last definition of a number wins,
// as the newest update of an incrementally saved file does.
const std::unordered_map<long long, std::size_t>& PDFReader::scannedObjectOffsets()
{
    if (_scannedOffsets)
        return *_scannedOffsets;
    _scannedOffsets.emplace();
    std::string_view bytes = _data->view();
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t keyword = bytes.find("obj"); keyword != std::string_view::npos;
         keyword = bytes.find("obj", keyword + 3)) {
        std::size_t after = keyword + 3;
        if (after < bytes.size() && !isSpace(bytes[after]) && std::string_view("<[/(%").find(bytes[after]) == std::string_view::npos)
            continue;
        // Back over white space, the generation, white space and the number.
        std::size_t position = keyword;
        auto skip = [&](auto predicate) {
            std::size_t start = position;
            while (position > 0 && predicate(bytes[position - 1]))
                --position;
            return position < start;
        };
        if (!skip(isSpace) || !skip(isDigit) || !skip(isSpace))
            continue;
        std::size_t numberEnd = position;
        if (!skip(isDigit) || numberEnd - position > 10)
            continue;
        if (position > 0 && !isSpace(bytes[position - 1]) && std::string_view(">])}").find(bytes[position - 1]) == std::string_view::npos)
            continue;
        std::optional<long long> number = ql::parseInteger(bytes.substr(position, numberEnd - position));
        if (!number || *number <= 0 || *number > s_maximumObjectNumber)
            continue;
        if (_scannedOffsets->size() >= s_maximumObjectCount)
            break;
        (*_scannedOffsets)[*number] = position;
    }
    return *_scannedOffsets;
}

void PDFReader::rebuildXRefByScanning(const NSException& failure)
{
    releaseObjects();
    for (const auto& [number, offset] : scannedObjectOffsets()) {
        Ref<PDFXRefEntry> entry = PDFObjectNumber(number);
        entry->setState(PDFXRefEntry::State::InUse);
        entry->setFileoffset(offset);
    }
    addObjectsOfScannedObjectStreams();
    _catalog = catalogFromLastTrailer();
    if (!_catalog)
        _catalog = catalogFromScannedObjects();
    if (!_catalog)
        raiseParseError("%s; no catalog found when scanning the file for objects", failure.reason());
    logWarning(std::string("damaged file read by scanning for its objects (") + failure.reason() + ")");
}

// The objects the scan found whose text holds the keyword (an object stream's or a
// cross-reference stream's type), as (offset, number) in the order of the file.
std::vector<std::pair<std::size_t, long long>> PDFReader::scannedObjectsHolding(std::string_view keyword)
{
    std::vector<std::pair<std::size_t, long long>> byOffset;
    for (const auto& [number, offset] : scannedObjectOffsets())
        byOffset.emplace_back(offset, number);
    std::sort(byOffset.begin(), byOffset.end());
    std::vector<std::pair<std::size_t, long long>> holders;
    std::string_view bytes = _data->view();
    for (std::size_t at = bytes.find(keyword); at != std::string_view::npos; at = bytes.find(keyword, at + 1)) {
        auto after = std::upper_bound(byOffset.begin(), byOffset.end(), std::pair(at, LLONG_MAX));
        if (after == byOffset.begin())
            continue;
        if (holders.empty() || holders.back() != *std::prev(after))
            holders.push_back(*std::prev(after));
    }
    return holders;
}

// Objects inside object streams are invisible to the scan: each object stream found lists its
// own. Of two definitions of a number the later in the file wins, as among the scanned objects.
void PDFReader::addObjectsOfScannedObjectStreams()
{
    const auto& scanned = scannedObjectOffsets();
    for (const auto& [streamOffset, streamNumber] : scannedObjectsHolding("/ObjStm")) {
        const ObjectStream* stream = nullptr;
        try {
            stream = &objectStream(static_cast<int>(streamNumber));
        } catch (const NSException&) {
            continue;
        }
        for (std::size_t index = 0; index < stream->objects.size(); ++index) {
            long long number = stream->objects[index].first;
            if (number <= 0 || number > s_maximumObjectNumber || _objectStreams.contains(static_cast<int>(number)))
                continue;
            if (auto top = scanned.find(number); top != scanned.end() && top->second > streamOffset)
                continue;
            if (_xref.size() >= s_maximumObjectCount && !_xref.contains(number))
                return;
            Ref<PDFXRefEntry> entry = PDFObjectNumber(number);
            entry->setValue(nullptr);
            entry->setState(PDFXRefEntry::State::Compressed);
            entry->setObjectStream(static_cast<int>(streamNumber), static_cast<int>(index));
        }
    }
}

// The Root of the last trailer in the file: a "trailer" dictionary or, in a file written with
// cross-reference streams, the dictionary of such a stream.
Ref<NSObject> PDFReader::catalogFromLastTrailer()
{
    // (position, number of the cross-reference stream or 0 for a "trailer" keyword)
    std::vector<std::pair<std::size_t, long long>> trailers = scannedObjectsHolding("/XRef");
    std::string_view bytes = _data->view();
    for (std::size_t keyword = bytes.find("trailer"); keyword != std::string_view::npos;
         keyword = bytes.find("trailer", keyword + 1))
        trailers.emplace_back(keyword, 0);
    std::sort(trailers.rbegin(), trailers.rend());
    for (const auto& [position, number] : trailers) {
        try {
            Ref<NSDictionary> trailer = number ? crossReferenceStreamDictionary(number) : trailerDictionaryAt(position);
            if (!trailer)
                continue;
            if (trailer->objectForKey("Encrypt"))
                raiseParseError(s_encryptedReason);
            if (Ref<NSObject> root = trailer->objectForKey("Root"); root && resolveDictionary(root))
                return root;
        } catch (const NSException& exception) {
            if (std::string_view(exception.reason()).starts_with(s_encryptedReason))
                throw;
        }
    }
    return nullptr;
}

Ref<NSDictionary> PDFReader::trailerDictionaryAt(std::size_t keyword)
{
    _lexer = _fileLexer;
    _lexer->resetLexingLocation(keyword);
    if (_lexer->nextPDFToken() != PDFTrailerToken)
        return nullptr;
    int token = 0;
    return ref_cast<NSDictionary>(parsePDFObject(token));
}

Ref<NSDictionary> PDFReader::crossReferenceStreamDictionary(long long number)
{
    Ref<PDFParsedStream> stream = ref_cast<PDFParsedStream>(resolveObject(PDFObjectNumber(number)));
    if (!stream || !isName(stream->dictionary()->objectForKey("Type").get(), "XRef"))
        return nullptr;
    return stream->dictionary();
}

Ref<NSObject> PDFReader::catalogFromScannedObjects()
{
    std::vector<long long> numbers;
    for (const auto& [number, entry] : _xref) {
        if (entry->state() == PDFXRefEntry::State::InUse || entry->state() == PDFXRefEntry::State::Compressed)
            numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    for (long long number : numbers) {
        Ref<PDFXRefEntry> entry = PDFObjectNumber(number);
        try {
            Ref<NSDictionary> dictionary = resolveDictionary(entry);
            if (dictionary && isName(dictionary->objectForKey("Type").get(), "Catalog"))
                return entry;
        } catch (const NSException&) {
        }
    }
    return nullptr;
}

void PDFReader::reparsePDFData()
{
    parsePDFData();
}

// Loaded objects refer to entries and entries hold loaded objects: emptying every entry first
// breaks the cycles.
void PDFReader::releaseObjects()
{
    for (auto& [number, entry] : _xref)
        entry->setValue(nullptr);
    _xref.clear();
    _catalog = nullptr;
    _objectStreams.clear();
}

// ---------------------------------------------------------------------------------------------
// Cross-reference sections

void PDFReader::readPDFXRefTables(std::size_t offset)
{
    releaseObjects();
    std::set<std::size_t> visited;
    std::optional<std::size_t> next = offset;
    while (next) {
        if (!visited.insert(*next).second)
            raiseParseError("Cross-reference sections loop: Prev leads back to offset %d", *next);
        if (visited.size() > s_maximumXRefSections)
            raiseParseError("More than %d cross-reference sections", s_maximumXRefSections);
        std::vector<XRefLine> lines;
        Ref<NSDictionary> trailer = readXRefSection(*next, lines);
        if (trailer->objectForKey("Encrypt"))
            raiseParseError(s_encryptedReason);
        // A hybrid file's cross-reference stream lists the objects kept in object streams,
        // which its table may list as free: the stream's lines come first.
        if (Ref<NSObject> streamOffset = trailer->objectForKey("XRefStm")) {
            std::optional<long long> value = integerValue(streamOffset.get());
            if (!value || *value < 0)
                raiseParseError("Bad XRefStm offset in trailer");
            std::vector<XRefLine> streamLines;
            readXRefSection(static_cast<std::size_t>(*value), streamLines);
            applyXRefLines(streamLines);
        }
        applyXRefLines(lines);
        if (!_catalog) {
            _catalog = trailer->objectForKey("Root");
            if (!_catalog)
                raiseParseError("Couldn't find Catalog");
        }
        next.reset();
        if (Ref<NSObject> previous = trailer->objectForKey("Prev")) {
            std::optional<long long> value = integerValue(previous.get());
            if (!value || *value < 0)
                raiseParseError("Bad Prev offset in trailer");
            next = static_cast<std::size_t>(*value);
        }
    }
}

Ref<NSDictionary> PDFReader::readXRefSection(std::size_t offset, std::vector<XRefLine>& lines)
{
    constexpr const char* s_noTableReason = "can't locate xref table";
    if (offset >= _lexer->dataLength())
        raiseParseError(s_noTableReason);
    _lexer->resetLexingLocation(offset);
    int token = _lexer->nextPDFToken();
    if (token == PDFXRefToken)
        return readXRefTable(lines);
    if (token != PDFIntegerToken)
        raiseParseError(s_noTableReason);
    // A cross-reference stream (PDF 1.5): "N G obj" and a stream of Type XRef.
    requireInteger(s_noTableReason);
    requireToken(PDFObjToken, s_noTableReason);
    int valueToken = 0;
    Ref<PDFParsedStream> stream = ref_cast<PDFParsedStream>(parsePDFObject(valueToken));
    if (!stream || !isName(stream->dictionary()->objectForKey("Type").get(), "XRef"))
        raiseParseError(s_noTableReason);
    return readXRefStream(*stream, lines);
}

Ref<NSDictionary> PDFReader::readXRefTable(std::vector<XRefLine>& lines)
{
    std::string_view text;
    int token;
    while ((token = _lexer->nextPDFToken(&text)) == PDFIntegerToken) {
        std::optional<long long> first = ql::parseInteger(text);
        if (_lexer->nextPDFToken(&text) != PDFIntegerToken)
            raiseParseError("malformed xref table");
        std::optional<long long> count = ql::parseInteger(text);
        if (!first || !count)
            raiseParseError("malformed xref table");
        checkObjectCount(*first, *count);
        for (long long index = 0; index < *count; ++index) {
            if (_lexer->nextPDFToken(&text) != PDFIntegerToken)
                raiseParseError("bad file offset in xref table");
            std::optional<long long> offset = ql::parseInteger(text);
            if (!offset || *offset < 0)
                raiseParseError("bad file offset in xref table");
            if (_lexer->nextPDFToken() != PDFIntegerToken)
                raiseParseError("bad generation number in xref table");
            int kind = _lexer->nextPDFToken();
            if (kind != 'f' && kind != 'n')
                raiseParseError("illegal character in xref entry");
            if (lines.size() >= s_maximumObjectCount)
                raiseParseError("The file lists more than %d objects", s_maximumObjectCount);
            PDFXRefEntry::State state = kind == 'n' ? PDFXRefEntry::State::InUse : PDFXRefEntry::State::Free;
            lines.push_back({*first + index, state, static_cast<std::size_t>(*offset), 0, 0});
        }
    }
    if (token != PDFTrailerToken)
        raiseParseError("Can't find trailer dictionary");
    int trailerToken = 0;
    Ref<NSDictionary> trailer = ref_cast<NSDictionary>(parsePDFObject(trailerToken));
    if (!trailer)
        raiseParseError("Error reading trailer dictionary");
    return trailer;
}

// PDF 1.7 reference, 7.5.8: rows of W[0] + W[1] + W[2] big-endian bytes for the objects that
// Index lists (default: 0 to Size).
Ref<NSDictionary> PDFReader::readXRefStream(const PDFParsedStream& stream, std::vector<XRefLine>& lines)
{
    const NSDictionary& dictionary = *stream.dictionary();
    Ref<NSArray> widths = ref_cast<NSArray>(resolveObject(dictionary.objectForKey("W")));
    if (!widths || widths->count() != 3)
        raiseParseError("Cross-reference stream without a valid W");
    std::size_t width[3];
    for (NSUInteger index = 0; index < 3; ++index) {
        std::optional<long long> value = resolveInteger(widths->objectAtIndex(index));
        if (!value || *value < 0 || *value > 8)
            raiseParseError("Cross-reference stream without a valid W");
        width[index] = static_cast<std::size_t>(*value);
    }
    std::size_t rowWidth = width[0] + width[1] + width[2];
    if (rowWidth == 0)
        raiseParseError("Cross-reference stream without a valid W");

    std::optional<long long> size = resolveInteger(dictionary.objectForKey("Size"));
    if (!size || *size < 0)
        raiseParseError("Cross-reference stream without a valid Size");
    std::vector<std::pair<long long, long long>> ranges;
    Ref<NSArray> index = ref_cast<NSArray>(resolveObject(dictionary.objectForKey("Index")));
    if (!index) {
        ranges.emplace_back(0, *size);
    } else {
        if (index->count() % 2 != 0)
            raiseParseError("Cross-reference stream with an odd Index");
        for (NSUInteger position = 0; position < index->count(); position += 2) {
            std::optional<long long> first = resolveInteger(index->objectAtIndex(position));
            std::optional<long long> count = resolveInteger(index->objectAtIndex(position + 1));
            if (!first || !count)
                raiseParseError("Cross-reference stream with a bad Index");
            ranges.emplace_back(*first, *count);
        }
    }
    std::size_t total = 0;
    for (const auto& [first, count] : ranges) {
        checkObjectCount(first, count);
        total += static_cast<std::size_t>(count);
        if (total > s_maximumObjectCount)
            raiseParseError("The file lists more than %d objects", s_maximumObjectCount);
    }

    Ref<NSData> rows = decodeStream(stream);
    if (rows->length() / rowWidth < total)
        raiseParseError("Cross-reference stream shorter than its Index says");
    const unsigned char* bytes = rows->bytes();
    auto field = [&bytes](std::size_t length, unsigned long long missing) {
        if (length == 0)
            return missing;
        unsigned long long value = 0;
        for (std::size_t byte = 0; byte < length; ++byte)
            value = value << 8 | *bytes++;
        return value;
    };
    lines.reserve(total);
    for (const auto& [first, count] : ranges) {
        for (long long number = first; number < first + count; ++number) {
            unsigned long long type = field(width[0], 1);
            unsigned long long second = field(width[1], 0);
            unsigned long long third = field(width[2], 0);
            if (type == 0) {
                lines.push_back({number, PDFXRefEntry::State::Free, 0, 0, 0});
            } else if (type == 1) {
                lines.push_back({number, PDFXRefEntry::State::InUse, static_cast<std::size_t>(second), 0, 0});
            } else if (type == 2) {
                if (second > static_cast<unsigned long long>(s_maximumObjectNumber) || third > INT_MAX)
                    raiseParseError("Cross-reference stream entry for object %d out of range", number);
                lines.push_back({number, PDFXRefEntry::State::Compressed, 0, static_cast<int>(second),
                                 static_cast<int>(third)});
            }
            // Other types are reserved: the object is null.
        }
    }
    return stream.dictionary();
}

void PDFReader::checkObjectCount(long long first, long long count)
{
    if (first < 0 || count < 0 || first > s_maximumObjectNumber || count > s_maximumObjectNumber + 1 - first)
        raiseParseError("Cross-reference section lists objects beyond number %d", s_maximumObjectNumber);
    if (static_cast<unsigned long long>(count) > s_maximumObjectCount)
        raiseParseError("The file lists more than %d objects", s_maximumObjectCount);
}

// A newer section already set the objects it lists: older lines fill only the gaps.
void PDFReader::applyXRefLines(const std::vector<XRefLine>& lines)
{
    if (lines.size() > s_maximumObjectCount || _xref.size() > s_maximumObjectCount - lines.size())
        raiseParseError("The file lists more than %d objects", s_maximumObjectCount);
    for (const XRefLine& line : lines) {
        Ref<PDFXRefEntry> entry = PDFObjectNumber(line.number);
        if (entry->state() != PDFXRefEntry::State::Unknown)
            continue;
        entry->setState(line.state);
        entry->setFileoffset(line.offset);
        entry->setObjectStream(line.streamNumber, line.streamIndex);
    }
}

// ---------------------------------------------------------------------------------------------
// Objects

Ref<NSObject> PDFReader::parsePDFObject(int& token)
{
    std::string_view text;
    token = _lexer->nextPDFToken(&text);
    switch (token) {
    case PDFTrueToken:
        return NSNumber::numberWithBool(true);
    case PDFFalseToken:
        return NSNumber::numberWithBool(false);
    case PDFIntegerToken:
        if (std::optional<long long> value = ql::parseInteger(text))
            return NSNumber::numberWithLongLong(*value);
        return NSNumber::numberWithDouble(ql::parseDouble(text).value_or(0));
    case PDFRealToken:
        return NSNumber::numberWithDouble(ql::parseDouble(text).value_or(0));
    case PDFLiteralStringToken:
    case PDFHexStringToken:
        return make<PDFParsedString>(std::string(text));
    case PDFNameToken:
        return PDFParsedName::nameWithSourceText(text);
    case PDFArrayStartToken: {
        NestingGuard nesting(*this);
        return parsePDFArray();
    }
    case PDFDictionaryStartToken: {
        NestingGuard nesting(*this);
        return parsePDFDictionary();
    }
    case PDFStreamToken:
    case PDFEndStreamToken:
        NSException::raise(NSGenericException, "Illegal stream key found");
    case PDFNullToken:
        return NSNull::null();
    case PDFReferenceToken:
        return PDFObjectNumber(ql::longLongValueOfPrefix(text));
    default:
        return nullptr;
    }
}

Ref<NSObject> PDFReader::parsePDFDictionary()
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    for (;;) {
        std::string_view keyText;
        int token = _lexer->nextPDFToken(&keyText);
        if (token == PDFDictionaryEndToken)
            break;
        if (token == 0)
            NSException::raise(NSGenericException, "Malformed dictionary object");
        if (token != PDFNameToken)
            NSException::raise(NSGenericException, "Dictionary key not a PDF name object");
        Ref<NSString> key = PDFParsedName::nameWithSourceText(keyText)->keyString();
        int valueToken = 0;
        Ref<NSObject> value = parsePDFObject(valueToken);
        if (!value && valueToken == 0)
            NSException::raise(NSGenericException, "Malformed dictionary object");
        if (!value)
            NSException::raiseFormat(NSGenericException, "NULL value for dictionary key %@", key);
        dictionary->setObjectForKey(std::move(value), key);
    }
    int token = _lexer->nextPDFToken();
    if (token != PDFStreamToken) {
        _lexer->putBackToken(token);
        return dictionary;
    }
    return parseStreamBody(std::move(dictionary));
}

Ref<NSMutableArray> PDFReader::parsePDFArray()
{
    Ref<NSMutableArray> array = NSMutableArray::array();
    for (;;) {
        int token = 0;
        Ref<NSObject> value = parsePDFObject(token);
        if (token == PDFArrayEndToken)
            return array;
        if (!value && token == 0)
            NSException::raise(NSGenericException, "Malformed array object");
        if (!value)
            NSException::raise(NSGenericException, "NULL value for array element");
        array->addObject(std::move(value));
    }
}

// The stream's bytes are Length bytes right after the line end of "stream"; the file's bytes
// are shared, not copied.
Ref<NSObject> PDFReader::parseStreamBody(Ref<NSMutableDictionary> dictionary)
{
    std::size_t start = _lexer->currentLexingLocation();
    std::optional<long long> length;
    try {
        length = resolveInteger(dictionary->objectForKey("Length"));
    } catch (const NSException&) {
        // A Length that cannot be read is found from endstream, like a wrong one.
    }
    std::size_t dataLength = _lexer->dataLength();
    if (start > dataLength)
        NSException::raise(NSGenericException, "Can't find end of stream");
    bool fits = length && *length >= 0 && static_cast<unsigned long long>(*length) < dataLength - start;
    if (fits) {
        _lexer->resetLexingLocation(start + static_cast<std::size_t>(*length));
        fits = _lexer->nextPDFToken() == PDFEndStreamToken;
    }
    if (!fits)
        length = lengthUpToEndstream(start);
    dictionary->setObjectForKey(NSNumber::numberWithLongLong(*length), "Length");
    return make<PDFParsedStream>(std::move(dictionary), _lexer->data(), start, static_cast<std::size_t>(*length));
}

// A wrong Length is common in files edited by hand or by careless tools: viewers take the bytes
// up to the next endstream, less the line end before it.
long long PDFReader::lengthUpToEndstream(std::size_t start)
{
    std::string_view bytes = _lexer->data()->view();
    std::size_t end = bytes.find("endstream", start);
    if (end == std::string_view::npos)
        NSException::raise(NSGenericException, "Can't find end of stream");
    _lexer->resetLexingLocation(end);
    _lexer->nextPDFToken();
    if (end > start && bytes[end - 1] == '\n')
        --end;
    if (end > start && bytes[end - 1] == '\r')
        --end;
    return static_cast<long long>(end - start);
}

// Leaves the lexer after "N G obj" when that stands at the offset for the object's number.
bool PDFReader::objectHeaderAt(std::size_t offset, long long number)
{
    if (offset >= _lexer->dataLength())
        return false;
    _lexer->resetLexingLocation(offset);
    std::string_view text;
    if (_lexer->nextPDFToken(&text) != PDFIntegerToken || ql::parseInteger(text) != number)
        return false;
    return _lexer->nextPDFToken() == PDFIntegerToken && _lexer->nextPDFToken() == PDFObjToken;
}

void PDFReader::requireToken(int expected, const char* reason)
{
    if (_lexer->nextPDFToken() != expected)
        raiseParseError(reason);
}

long long PDFReader::requireInteger(const char* reason)
{
    std::string_view text;
    if (_lexer->nextPDFToken(&text) != PDFIntegerToken)
        raiseParseError(reason);
    return ql::parseInteger(text).value_or(-1);
}

Ref<PDFXRefEntry> PDFReader::PDFObjectNumber(long long number)
{
    // Object 0 is the head of the free list, never an object.
    if (number <= 0 || number > s_maximumObjectNumber)
        return PDFXRefEntry::newEntryWithIndex(static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX)));
    Ref<PDFXRefEntry>& entry = _xref[number];
    if (!entry)
        entry = PDFXRefEntry::newEntryWithIndex(static_cast<int>(number));
    return entry;
}

// A reference to a free or unlisted object stands for the null object (PDF 1.7 reference,
// 7.3.10).
Ref<NSObject> PDFReader::PDFObjectForXRefEntry(PDFXRefEntry& entry)
{
    switch (entry.state()) {
    case PDFXRefEntry::State::Unknown:
    case PDFXRefEntry::State::Free:
        return nullptr;
    case PDFXRefEntry::State::Loaded:
        return entry.value();
    case PDFXRefEntry::State::InUse:
        return loadObjectAtOffset(entry);
    case PDFXRefEntry::State::Compressed:
        return loadCompressedObject(entry);
    }
    return nullptr;
}

Ref<NSObject> PDFReader::loadObjectAtOffset(PDFXRefEntry& entry)
{
    LoadGuard guard(*this, entry);
    auto place = [&entry] {
        return formatText("object %d at file offset %llu", entry.objectNumber(),
                          static_cast<unsigned long long>(entry.fileoffset()));
    };
    return readPlacing(entry.objectNumber(), place, [&] {
        _lexer = _fileLexer;
        if (!objectHeaderAt(entry.fileoffset(), entry.objectNumber())) {
            // Offsets a few bytes off: the object is where a scan of the file finds it.
            const auto& scanned = scannedObjectOffsets();
            auto found = scanned.find(entry.objectNumber());
            if (found == scanned.end() || !objectHeaderAt(found->second, entry.objectNumber()))
                raiseParseError(s_badObjectReason);
            entry.setFileoffset(found->second);
        }
        int token = 0;
        Ref<NSObject> value = parsePDFObject(token);
        entry.setValue(value);
        entry.setState(PDFXRefEntry::State::Loaded);
        return value;
    });
}

// PDF 1.7 reference, 7.5.7: the object's index in its object stream says where it is; the
// stream's own table says which object stands there.
Ref<NSObject> PDFReader::loadCompressedObject(PDFXRefEntry& entry)
{
    LoadGuard guard(*this, entry);
    auto place = [&entry] {
        return formatText("object %d in object stream %d", entry.objectNumber(), entry.objectStreamNumber());
    };
    return readPlacing(entry.objectNumber(), place, [&] { return loadFromObjectStream(entry); });
}

Ref<NSObject> PDFReader::loadFromObjectStream(PDFXRefEntry& entry)
{
    const ObjectStream& stream = objectStream(entry.objectStreamNumber());
    std::size_t index = static_cast<std::size_t>(entry.objectStreamIndex());
    if (index >= stream.objects.size() || stream.objects[index].first != entry.objectNumber()) {
        auto found = std::find_if(stream.objects.begin(), stream.objects.end(),
                                  [&entry](const auto& object) { return object.first == entry.objectNumber(); });
        if (found == stream.objects.end())
            raiseParseError("Object %d is not in object stream %d", entry.objectNumber(), entry.objectStreamNumber());
        index = static_cast<std::size_t>(found - stream.objects.begin());
    }
    std::size_t offset = stream.objects[index].second;
    if (offset >= stream.decoded->length() - stream.first)
        raiseParseError("Object %d lies beyond the end of object stream %d", entry.objectNumber(),
                        entry.objectStreamNumber());
    _lexer = make<PDFLexer>(stream.decoded);
    _lexer->resetLexingLocation(stream.first + offset);
    int token = 0;
    Ref<NSObject> value = parsePDFObject(token);
    entry.setValue(value);
    entry.setState(PDFXRefEntry::State::Loaded);
    return value;
}

const PDFReader::ObjectStream& PDFReader::objectStream(int number)
{
    auto cached = _objectStreams.find(number);
    if (cached != _objectStreams.end())
        return cached->second;
    Ref<PDFXRefEntry> holder = PDFObjectNumber(number);
    if (holder->state() == PDFXRefEntry::State::Compressed)
        raiseParseError("Object stream %d is itself inside an object stream", number);
    Ref<PDFParsedStream> stream = ref_cast<PDFParsedStream>(PDFObjectForXRefEntry(*holder));
    if (!stream || !isName(stream->dictionary()->objectForKey("Type").get(), "ObjStm"))
        raiseParseError("Object %d is not an object stream", number);
    std::optional<long long> count = resolveInteger(stream->dictionary()->objectForKey("N"));
    std::optional<long long> first = resolveInteger(stream->dictionary()->objectForKey("First"));
    if (!count || *count < 0 || static_cast<unsigned long long>(*count) > s_maximumObjectCount || !first || *first < 0)
        raiseParseError("Object stream %d without a valid N and First", number);

    ObjectStream result;
    result.decoded = decodeStream(*stream);
    if (static_cast<unsigned long long>(*first) > result.decoded->length())
        raiseParseError("Object stream %d without a valid N and First", number);
    result.first = static_cast<std::size_t>(*first);
    Ref<PDFLexer> lexer = make<PDFLexer>(result.decoded);
    std::string_view text;
    for (long long object = 0; object < *count; ++object) {
        std::optional<long long> objectNumber;
        std::optional<long long> offset;
        if (lexer->nextPDFToken(&text) == PDFIntegerToken)
            objectNumber = ql::parseInteger(text);
        if (lexer->nextPDFToken(&text) == PDFIntegerToken)
            offset = ql::parseInteger(text);
        if (!objectNumber || !offset || *offset < 0)
            raiseParseError("Object stream %d with a bad table of objects", number);
        result.objects.emplace_back(*objectNumber, static_cast<std::size_t>(*offset));
    }
    return _objectStreams.emplace(number, std::move(result)).first->second;
}

Ref<NSObject> PDFReader::resolveObject(const Ref<NSObject>& object)
{
    Ref<NSObject> value = object;
    for (int step = 0; step < s_maximumReferenceChain; ++step) {
        Ref<PDFXRefEntry> entry = ref_cast<PDFXRefEntry>(value);
        if (!entry)
            return value;
        value = PDFObjectForXRefEntry(*entry);
    }
    raiseParseError("References lead to references more than %d times", s_maximumReferenceChain);
}

Ref<NSDictionary> PDFReader::resolveDictionary(const Ref<NSObject>& object)
{
    return ref_cast<NSDictionary>(resolveObject(object));
}

std::optional<long long> PDFReader::resolveInteger(const Ref<NSObject>& object)
{
    return integerValue(resolveObject(object).get());
}

std::optional<double> PDFReader::resolveNumber(const Ref<NSObject>& object)
{
    Ref<NSNumber> number = ref_cast<NSNumber>(resolveObject(object));
    if (!number || number->value().kind() == Value::Kind::Bool || !number->value().isNumeric())
        return std::nullopt;
    double value = number->doubleValue();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// ---------------------------------------------------------------------------------------------
// Streams

namespace {

std::vector<ql::PDFFilterParameter> filterParameters(const NSDictionary* dictionary, PDFReader& reader)
{
    std::vector<ql::PDFFilterParameter> parameters;
    if (!dictionary)
        return parameters;
    for (const auto& [key, object] : *dictionary) {
        auto* keyString = dynamic_cast<const NSString*>(key.get());
        Ref<NSObject> value = reader.resolveObject(object);
        if (!keyString || !value)
            continue;
        std::string name = keyString->UTF8String();
        if (auto* parsedName = dynamic_cast<const PDFParsedName*>(value.get())) {
            parameters.push_back({name, parsedName->name()});
            continue;
        }
        auto* number = dynamic_cast<const NSNumber*>(value.get());
        if (!number)
            continue;
        const Value& numberValue = number->value();
        if (numberValue.kind() == Value::Kind::Bool)
            parameters.push_back({name, numberValue.boolValue()});
        else if (numberValue.isFloatingPoint())
            parameters.push_back({name, numberValue.doubleValue()});
        else
            parameters.push_back({name, numberValue.longLongValue()});
    }
    return parameters;
}

} // namespace

Ref<NSData> PDFReader::decodeStream(const PDFParsedStream& stream)
{
    return decodeStreamWithinLength(stream, ql::PDFMaximumDecodedLength, nullptr);
}

// Three budgets bound the work: each stream, the caller's (a page's contents), and the whole
// file. A stream that breaks one is refused with the limit it broke, not what was left of it.
Ref<NSData> PDFReader::decodeStreamWithinLength(const PDFParsedStream& stream, std::size_t callerRemaining,
                                                const char* callerLimitFormat)
{
    const NSDictionary& dictionary = *stream.dictionary();
    Ref<NSObject> filter = resolveObject(dictionary.objectForKey("Filter"));
    if (!filter || dynamic_cast<NSNull*>(filter.get()))
        return stream.rawData();
    std::vector<std::string> names;
    Ref<NSArray> filters = ref_cast<NSArray>(filter);
    if (!filters) {
        filters = NSMutableArray::array();
        static_ref_cast<NSMutableArray>(filters)->addObject(filter);
    }
    if (filters->count() > s_maximumFilters)
        raiseParseError("Stream with more than %d filters", s_maximumFilters);
    for (NSUInteger index = 0; index < filters->count(); ++index) {
        Ref<PDFParsedName> name = ref_cast<PDFParsedName>(resolveObject(filters->objectAtIndex(index)));
        if (!name)
            raiseParseError("Stream Filter is not a name or an array of names");
        names.push_back(name->name());
    }
    Ref<NSObject> parameters = resolveObject(dictionary.objectForKey("DecodeParms"));
    Ref<NSArray> parameterList = ref_cast<NSArray>(parameters);

    Ref<NSData> data = stream.rawData();
    for (std::size_t index = 0; index < names.size(); ++index) {
        Ref<NSDictionary> filterDictionary = parameterList && index < parameterList->count()
                                                 ? resolveDictionary(parameterList->objectAtIndex(index))
                                                 : (index == 0 ? ref_cast<NSDictionary>(parameters) : nullptr);
        std::size_t fileRemaining = _decodedTotal < s_maximumDecodedTotal ? s_maximumDecodedTotal - _decodedTotal : 0;
        std::size_t budget = std::min({ql::PDFMaximumDecodedLength, callerRemaining, fileRemaining});
        data = ql::decodeFilterWithinLength(*data, names[index], filterParameters(filterDictionary.get(), *this), budget);
        if (!data) {
            if (budget == fileRemaining && fileRemaining < ql::PDFMaximumDecodedLength)
                raiseParseError("The file's streams decode to more than %d bytes in all", s_maximumDecodedTotal);
            if (budget == callerRemaining && callerLimitFormat && callerRemaining < ql::PDFMaximumDecodedLength)
                raiseParseError(callerLimitFormat, ql::PDFMaximumDecodedLength);
            NSException::raiseFormat(NSGenericException, "Decoded stream data exceeds %d bytes", ql::PDFMaximumDecodedLength);
        }
        _decodedTotal += data->length();
    }
    return data;
}

namespace {

constexpr const char* s_pageContentsLimitFormat = "The page's contents decode to more than %d bytes";

// What a value is, for messages about values of the wrong kind.
const char* kindOfValue(const NSObject* value)
{
    if (!value || dynamic_cast<const NSNull*>(value))
        return "null";
    if (dynamic_cast<const PDFParsedStream*>(value))
        return "a stream";
    if (dynamic_cast<const NSDictionary*>(value))
        return "a dictionary";
    if (dynamic_cast<const NSArray*>(value))
        return "an array";
    if (dynamic_cast<const PDFParsedName*>(value))
        return "a name";
    if (dynamic_cast<const PDFParsedString*>(value))
        return "a string";
    if (dynamic_cast<const NSNumber*>(value))
        return "a number";
    return "not a PDF value";
}

// "object 12" for a reference, "a direct value" otherwise.
std::string placeOfValue(const NSObject* value)
{
    auto* entry = dynamic_cast<const PDFXRefEntry*>(value);
    return entry ? "object " + std::to_string(entry->objectNumber()) : std::string("a direct value");
}

} // namespace

void PDFReader::raiseContentsNotAStream(const Ref<NSObject>& contents, const Ref<NSObject>& resolved, long index)
{
    if (index < 0)
        raiseParseError("Page's contents (%s) is %s, not a stream.", placeOfValue(contents.get()), kindOfValue(resolved.get()));
    raiseParseError("Element %d of page's contents array (%s) is %s, not a stream.", index, placeOfValue(contents.get()),
                    kindOfValue(resolved.get()));
}

Ref<NSData> PDFReader::decodedContentsOfPage(const NSDictionary& page)
{
    Ref<NSObject> contents = page.objectForKey("Contents");
    Ref<NSObject> resolved = resolveObject(contents);
    if (!resolved || dynamic_cast<NSNull*>(resolved.get()))
        return NSData::data();
    if (auto* stream = dynamic_cast<PDFParsedStream*>(resolved.get()))
        return decodeStreamWithinLength(*stream, ql::PDFMaximumDecodedLength, s_pageContentsLimitFormat);
    Ref<NSArray> parts = ref_cast<NSArray>(resolved);
    if (!parts)
        raiseContentsNotAStream(contents, resolved, -1);
    Ref<NSMutableData> joined = NSMutableData::data();
    for (NSUInteger index = 0; index < parts->count(); ++index) {
        Ref<NSObject> part = parts->objectAtIndex(index);
        Ref<PDFParsedStream> stream = ref_cast<PDFParsedStream>(resolveObject(part));
        if (!stream)
            raiseContentsNotAStream(part, resolveObject(part), static_cast<long>(index));
        if (index > 0)
            joined->appendBytes("\n", 1);
        std::size_t used = joined->length();
        std::size_t remaining = used < ql::PDFMaximumDecodedLength ? ql::PDFMaximumDecodedLength - used : 0;
        if (remaining == 0)
            raiseParseError(s_pageContentsLimitFormat, ql::PDFMaximumDecodedLength);
        joined->appendData(*decodeStreamWithinLength(*stream, remaining, s_pageContentsLimitFormat));
    }
    return joined;
}

// Forms the page draws (and the forms they draw) are decoded like its contents, under one
// budget of their own; each form once, however often it is named.
void PDFReader::decodeFormsOfPage(const NSDictionary& page)
{
    constexpr const char* s_formsLimitFormat = "The forms the page draws decode to more than %d bytes";
    std::vector<Ref<NSDictionary>> resources;
    if (Ref<NSDictionary> pageResources = resolveDictionary(inheritedAttributeForKeyInPage("Resources", page)))
        resources.push_back(pageResources);
    std::set<const NSObject*> visited;
    std::size_t used = 0;
    while (!resources.empty()) {
        Ref<NSDictionary> current = resources.back();
        resources.pop_back();
        Ref<NSDictionary> objects = resolveDictionary(current->objectForKey("XObject"));
        if (!objects)
            continue;
        for (const auto& [key, value] : *objects) {
            Ref<PDFParsedStream> form = ref_cast<PDFParsedStream>(resolveObject(value));
            if (!form || !isName(resolveObject(form->dictionary()->objectForKey("Subtype")).get(), "Form")
                || !visited.insert(form.get()).second)
                continue;
            std::size_t remaining = used < ql::PDFMaximumDecodedLength ? ql::PDFMaximumDecodedLength - used : 0;
            if (remaining == 0)
                raiseParseError(s_formsLimitFormat, ql::PDFMaximumDecodedLength);
            used += decodeStreamWithinLength(*form, remaining, s_formsLimitFormat)->length();
            if (Ref<NSDictionary> formResources = resolveDictionary(form->dictionary()->objectForKey("Resources")))
                resources.push_back(formResources);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Pages

Ref<NSDictionary> PDFReader::pageTreeRoot()
{
    Ref<NSDictionary> catalog = resolveDictionary(_catalog);
    if (!catalog)
        raiseParseError("Catalog is not a dictionary");
    Ref<NSDictionary> pages = resolveDictionary(catalog->objectForKey("Pages"));
    if (!pages)
        raiseParseError("Catalog without a page tree");
    return pages;
}

int PDFReader::totalPages()
{
    std::optional<long long> count = resolveInteger(pageTreeRoot()->objectForKey("Count"));
    if (!count || *count < 0)
        raiseParseError("Page tree without a valid Count");
    return static_cast<int>(std::min<long long>(*count, INT_MAX));
}

void PDFReader::setCurrentPage(int page)
{
    int total = totalPages();
    if (page < 0 || page >= total)
        NSException::raiseFormat(NSGenericException, "Page number %d out of range 0-%d for PDF file", page, total - 1);
    _currentPage = page;
}

Ref<NSDictionary> PDFReader::findPageNumber(int page)
{
    long long start = 0;
    std::vector<const NSObject*> path;
    Ref<NSDictionary> found = traversePagesForPageNumberStart(pageTreeRoot(), page, start, path);
    if (!found)
        raiseParseError(s_pageTreeReason);
    return found;
}

// Nodes whose Count puts the page elsewhere are skipped whole; the path of nodes above the one
// being searched catches Kids that lead back up.
Ref<NSDictionary> PDFReader::traversePagesForPageNumberStart(const Ref<NSObject>& node, int page, long long& start,
                                                             std::vector<const NSObject*>& path)
{
    Ref<NSDictionary> dictionary = resolveDictionary(node);
    if (!dictionary)
        raiseParseError("Illegal object type in pages tree");
    if (std::find(path.begin(), path.end(), dictionary.get()) != path.end())
        raiseParseError("Pages tree loops: a node is one of its own kids");
    if (path.size() >= s_maximumPageTreeDepth)
        raiseParseError("Pages tree more than %d levels deep", s_maximumPageTreeDepth);
    Ref<NSObject> type = resolveObject(dictionary->objectForKey("Type"));
    if (isName(type.get(), "Page")) {
        if (start == page)
            return dictionary;
        ++start;
        return nullptr;
    }
    if (!isName(type.get(), "Pages"))
        raiseParseError("Illegal object type in pages tree");
    std::optional<long long> count = resolveInteger(dictionary->objectForKey("Count"));
    if (!count || *count < 0)
        raiseParseError(s_pageTreeReason);
    if (page < start || page - start >= *count) {
        start += *count;
        return nullptr;
    }
    Ref<NSArray> kids = ref_cast<NSArray>(resolveObject(dictionary->objectForKey("Kids")));
    if (!kids)
        raiseParseError(s_pageTreeReason);
    path.push_back(dictionary.get());
    for (NSUInteger index = 0; index < kids->count(); ++index) {
        if (Ref<NSDictionary> found = traversePagesForPageNumberStart(kids->objectAtIndex(index), page, start, path))
            return found;
    }
    raiseParseError(s_pageTreeReason);
}

NSRect PDFReader::pageBoxForPage(const NSDictionary& page, int& rotation)
{
    Ref<NSObject> boxObject = inheritedAttributeForKeyInPage("CropBox", page);
    if (!boxObject)
        boxObject = inheritedAttributeForKeyInPage("MediaBox", page);
    Ref<NSArray> box = ref_cast<NSArray>(resolveObject(boxObject));
    if (!box || box->count() != 4)
        raiseParseError("Page without a valid MediaBox");
    double corners[4];
    for (NSUInteger index = 0; index < 4; ++index) {
        std::optional<double> value = resolveNumber(box->objectAtIndex(index));
        // Far beyond the largest page PDF allows (PDF 1.7 reference, Annex C).
        if (!value || std::fabs(*value) > 1e7)
            raiseParseError("Page without a valid MediaBox");
        corners[index] = *value;
    }
    // Any two opposite corners may be given (PDF 1.7 reference, 7.9.5).
    double x0 = std::min(corners[0], corners[2]);
    double y0 = std::min(corners[1], corners[3]);
    double width = std::max(corners[0], corners[2]) - x0;
    double height = std::max(corners[1], corners[3]) - y0;
    // A box without area would map onto the unit square with an infinite scale.
    if (!(width >= 0.01) || !(height >= 0.01) || !std::isfinite(width) || !std::isfinite(height))
        raiseParseError("Page box of zero width or height");
    std::optional<long long> rotate = resolveInteger(inheritedAttributeForKeyInPage("Rotate", page));
    long long turns = rotate && *rotate % 90 == 0 ? (*rotate / 90 % 4 + 4) % 4 : 0;
    rotation = static_cast<int>(turns * 90);
    return NSMakeRect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(width),
                      static_cast<float>(height));
}

NSSize PDFReader::shownPageSize()
{
    int rotation = 0;
    NSRect box = pageBoxForPage(*findPageNumber(_currentPage), rotation);
    return rotation % 180 == 0 ? box.size : NSMakeSize(box.size.height, box.size.width);
}

int PDFReader::pixelsWide()
{
    return static_cast<int>(std::lround(shownPageSize().width));
}

int PDFReader::pixelsHigh()
{
    return static_cast<int>(std::lround(shownPageSize().height));
}

Ref<PDFStream> PDFReader::formXObjectForCurrentPage(PDFFile& file, const NSString& name)
{
    return PDFPageImporter::importerForReaderInFile(*this, file)->formXObjectForPage(_currentPage, name);
}

Ref<NSObject> PDFReader::inheritedAttributeForKeyInPage(std::string_view key, const NSDictionary& page)
{
    Ref<NSDictionary> node(const_cast<NSDictionary*>(&page));
    std::vector<const NSObject*> visited{node.get()};
    for (;;) {
        if (Ref<NSObject> value = node->objectForKey(key))
            return value;
        node = resolveDictionary(node->objectForKey("Parent"));
        if (!node)
            return nullptr;
        if (std::find(visited.begin(), visited.end(), node.get()) != visited.end())
            raiseParseError("Parent links of a page loop");
        if (visited.size() >= s_maximumPageTreeDepth)
            raiseParseError("Pages tree more than %d levels deep", s_maximumPageTreeDepth);
        visited.push_back(node.get());
    }
}

// ---------------------------------------------------------------------------------------------
// Diagnosis

void PDFReader::dumpAll()
{
    std::vector<long long> numbers;
    for (const auto& [number, entry] : _xref)
        numbers.push_back(number);
    std::sort(numbers.begin(), numbers.end());
    for (long long number : numbers) {
        Ref<PDFXRefEntry> entry = _xref[number];
        try {
            NSLog("%d) = %@\n", number, PDFObjectForXRefEntry(*entry));
        } catch (const NSException& exception) {
            NSLog("%d) unreadable: %s\n", number, exception.reason());
        }
    }
}

void PDFReader::dumpPage(int page)
{
    NSLog("Page %d = %@\n", page, findPageNumber(page));
}
