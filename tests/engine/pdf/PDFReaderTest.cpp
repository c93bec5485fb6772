/*
 * Builds small PDF files as byte strings, loads them with PDFReader and compares pages, parsed
 * values, decoded streams, error texts and log lines with what the bytes should give. A test adds
 * numbered objects to a PDFSourceBuilder first and its cross-reference data after them, because
 * that data holds the objects' file offsets; the finished bytes then go to a reader. Damaged input
 * comes from editing such a finished string, so it differs from a good file in a known place. The
 * later tests take files made by gs, qpdf, pdftocairo and the project's own PDFFile, and use qpdf
 * and pdfinfo as a second opinion on contents and page counts.
 */
#include "engine/pdf/reader/PDFReader.h"

#include "engine/images/QLImageData.h"
#include "engine/pdf/reader/PDFParsedName.h"
#include "engine/pdf/reader/PDFParsedString.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFPage.h"
#include "tests/engine/pdf/LZWTestEncoder.h"
#include "tests/engine/pdf/PDFSourceBuilder.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/PostScriptTools.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestSupport.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"

#include <cstdlib>
#include <functional>
#include <set>
#include <vector>
#include <zlib.h>

namespace {

// Loading happens inside this call, so a file that is refused raises from here. That lets a test
// wrap the whole call in EXPECT_RAISES or ASSERT_NO_THROW.
Ref<PDFReader> readerFor(const std::string& bytes)
{
    Ref<PDFReader> reader = make<PDFReader>();
    reader->initWithData(NSData::dataWithBytes(bytes));
    return reader;
}

// Failures while a file is being loaded carry this prefix. Errors raised later, when one object is
// fetched or one stream decoded, come without it and are compared as bare text.
std::string loadingError(const std::string& reason)
{
    return "An error occurred while reading PDF file : " + reason;
}

// Loads by number in two steps: the number gives the cross-reference entry, and the entry gives
// the object. The entry is dereferenced at once, so PDFObjectNumber has to return one even for a
// number the file does not list, such as 42 in the test of hostile objects.
Ref<NSObject> object(PDFReader& reader, int number)
{
    return reader.PDFObjectForXRefEntry(*reader.PDFObjectNumber(number));
}

// A value that is not an array gives an empty vector, and an element that is not a number becomes
// -999. Either way a comparison with the expected list fails at the place that differs instead of
// crashing the test.
std::vector<double> numbersOf(const Ref<NSObject>& value)
{
    std::vector<double> numbers;
    if (auto* array = dynamic_cast<NSArray*>(value.get())) {
        for (NSUInteger index = 0; index < array->count(); ++index) {
            auto* number = dynamic_cast<NSNumber*>(array->objectAtIndex(index).get());
            numbers.push_back(number ? number->doubleValue() : -999);
        }
    }
    return numbers;
}

// The fallback text has a meaning of its own in a failure message: the value was absent or of
// another type, as opposed to a name with other letters.
std::string nameOf(const Ref<NSObject>& value)
{
    auto* name = dynamic_cast<PDFParsedName*>(value.get());
    return name ? name->name() : "(not a name)";
}

// Page numbers start at 0. Contents is usually a reference, so it is resolved before the cast, and
// the stream's filters are then undone by decodeStream. Contents given as an array of streams ends
// up as "(no stream)", so this helper suits pages with a single content stream.
std::string contentsOfPage(PDFReader& reader, int page)
{
    Ref<NSDictionary> dictionary = reader.findPageNumber(page);
    Ref<PDFParsedStream> stream = ref_cast<PDFParsedStream>(reader.resolveObject(dictionary->objectForKey("Contents")));
    return stream ? std::string(reader.decodeStream(*stream)->view()) : "(no stream)";
}

std::string zlibCompress(const std::string& bytes)
{
    // compressBound gives the largest size the result can have. compress then overwrites length
    // with the size really used, and the resize cuts the string to it; without that cut, zero
    // bytes would trail the compressed data.
    uLongf length = compressBound(bytes.size());
    std::string compressed(length, '\0');
    compress(reinterpret_cast<Bytef*>(compressed.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
             bytes.size());
    compressed.resize(length);
    return compressed;
}

// Adds a compressed object stream holding the objects given, in order.
void addObjectStream(PDFSourceBuilder& source, int number, const std::vector<std::pair<int, std::string>>& objects)
{
    std::string table;
    std::string data;
    for (const auto& [objectNumber, body] : objects) {
        // The offset is taken before the body is appended, so it is where that body starts,
        // counted from the end of the table. With a first body of 33 bytes plus its newline,
        // objects 1 and 2 give the table "1 0 2 34 ".
        table += formatText("%d %zu ", objectNumber, data.size());
        data += body + "\n";
    }
    // First is the length of the number table, which is where the bodies begin. Both parts are
    // compressed together, so First and the offsets count bytes of the decoded stream.
    source.stream(number,
                  formatText("/Type /ObjStm /N %zu /First %zu /Filter /FlateDecode", objects.size(), table.size()),
                  zlibCompress(table + data));
}

} // namespace

TEST(PDFReaderTest, ReadsPagesAndTheirInheritedAttributes)
{
    PDFSourceBuilder source = minimalTwoPageSource();
    source.table("/Size 8 /Root 1 0 R");
    Ref<PDFReader> reader = readerFor(source.bytes());
    EXPECT_EQ(2, reader->totalPages());
    EXPECT_EQ("BT /F1 12 Tf 10 50 Td (one) Tj ET", contentsOfPage(*reader, 0));
    EXPECT_EQ("BT /F1 12 Tf 10 50 Td (two) Tj ET", contentsOfPage(*reader, 1));

    // The lookup starts at the page and climbs through its parents. It returns null when none of
    // them has the key, as Rotate shows, and it may return a reference, which is why MediaBox is
    // resolved before its numbers are read. CropBox is found for the second page and not for the
    // first, so a value of one page must not show up on its sibling.
    Ref<NSDictionary> second = reader->findPageNumber(1);
    Ref<NSObject> mediaBox = reader->resolveObject(reader->inheritedAttributeForKeyInPage("MediaBox", *second));
    EXPECT_EQ((std::vector<double>{0, 0, 200, 100}), numbersOf(mediaBox));
    EXPECT_TRUE(reader->inheritedAttributeForKeyInPage("CropBox", *second));
    EXPECT_FALSE(reader->inheritedAttributeForKeyInPage("CropBox", *reader->findPageNumber(0)));
    EXPECT_FALSE(reader->inheritedAttributeForKeyInPage("Rotate", *second));

    // Pages count from 0, so in a file of two pages 1 is the last valid number and 2 is already
    // refused. The message gives the range in the same counting.
    reader->setCurrentPage(1);
    EXPECT_EQ(1, reader->currentPage());
    EXPECT_RAISES(reader->setCurrentPage(2), NSGenericException, "Page number 2 out of range 0-1 for PDF file");
    EXPECT_RAISES(reader->setCurrentPage(-1), NSGenericException, "Page number -1 out of range 0-1 for PDF file");
}

TEST(PDFReaderTest, ParsedValuesKeepTheirKinds)
{
    // Object 3 gathers one value of each kind, with the spellings that need decoding: #20 in a
    // name is a space, \( in a string is a plain parenthesis, <4142> is the two bytes AB, and -.25
    // has no digit before its point.
    PDFSourceBuilder source;
    source.object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
        .object(3, "<< /ImageMask true /Interpolate false /Width 12 /Decode [1.5 -.25] /N null"
                   " /Name /A#20B /Text (a\\(b\\)) /Hex <4142> /Ref 2 0 R /Nested [[1] << /K /V >>] >>");
    source.table("/Size 4 /Root 1 0 R");
    Ref<PDFReader> reader = readerFor(source.bytes());
    Ref<NSDictionary> values = ref_cast<NSDictionary>(object(*reader, 3));
    ASSERT_TRUE(values);

    // Void stands for a key that is missing or holds something other than a number. true and 12
    // both arrive as NSNumber, so the kind inside is what tells a boolean from an integer.
    auto kindOf = [&values](const char* key) {
        Ref<NSNumber> number = ref_cast<NSNumber>(values->objectForKey(key));
        return number ? number->value().kind() : Value::Kind::Void;
    };
    EXPECT_EQ(Value::Kind::Bool, kindOf("ImageMask"));
    EXPECT_EQ(Value::Kind::Bool, kindOf("Interpolate"));
    EXPECT_TRUE(ref_cast<NSNumber>(values->objectForKey("ImageMask"))->boolValue());
    EXPECT_EQ(Value::Kind::LongLong, kindOf("Width"));
    EXPECT_EQ((std::vector<double>{1.5, -0.25}), numbersOf(values->objectForKey("Decode")));
    EXPECT_TRUE(dynamic_cast<NSNull*>(values->objectForKey("N").get()));
    EXPECT_EQ("A B", nameOf(values->objectForKey("Name")));
    EXPECT_EQ("a(b)", ref_cast<PDFParsedString>(values->objectForKey("Text"))->bytes());
    EXPECT_EQ("AB", ref_cast<PDFParsedString>(values->objectForKey("Hex"))->bytes());
    // A dictionary keeps a reference as its cross-reference entry and does not follow it. Code
    // that needs the object behind it has to call resolveObject, and the entry compares equal to
    // the one the reader hands out for the same number.
    Ref<PDFXRefEntry> reference = ref_cast<PDFXRefEntry>(values->objectForKey("Ref"));
    ASSERT_TRUE(reference);
    EXPECT_EQ(2, reference->objectNumber());
    EXPECT_EQ(reader->PDFObjectNumber(2), reference);
}

TEST(PDFReaderTest, GraphicsStateDictionariesKeepTheirEntries)
{
    PDFSourceBuilder source;
    source.object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
        .object(3, "<< /Type /ExtGState /LW 5 /CA 0.5 >>")
        .object(4, "<< /LW 5 >>");
    source.table("/Size 5 /Root 1 0 R");
    Ref<PDFReader> reader = readerFor(source.bytes());
    // Type counts as an entry like the others, so object 3 has three: Type, LW and CA.
    EXPECT_EQ(3u, ref_cast<NSDictionary>(object(*reader, 3))->count());
    EXPECT_EQ(1u, ref_cast<NSDictionary>(object(*reader, 4))->count());
}

TEST(PDFReaderTest, IncrementalUpdateTakesTheNewestObjectsAndRoot)
{
    PDFSourceBuilder source = minimalTwoPageSource();
    source.table("/Size 8 /Root 1 0 R");
    // The update replaces page 1's contents and points Root at a new catalog.
    source.stream(5, "", "(updated) Tj").object(8, "<< /Type /Catalog /Pages 2 0 R /Updated true >>");
    source.table("/Size 9 /Root 8 0 R");
    Ref<PDFReader> reader = readerFor(source.bytes());
    // Object 5 now stands in the file twice and the later definition has to win, while the second
    // page's contents, which the update did not touch, must still be found.
    EXPECT_EQ("(updated) Tj", contentsOfPage(*reader, 0));
    EXPECT_EQ("BT /F1 12 Tf 10 50 Td (two) Tj ET", contentsOfPage(*reader, 1));
    // The key Updated exists in object 8 and not in catalog 1, so finding it proves that Root was
    // taken from the newest trailer.
    Ref<NSDictionary> catalog = ref_cast<NSDictionary>(reader->resolveObject(reader->catalog()));
    ASSERT_TRUE(catalog);
    EXPECT_TRUE(catalog->objectForKey("Updated"));
}

TEST(PDFReaderTest, ReadsCrossReferenceStreams)
{
    PDFSourceBuilder source = minimalTwoPageSource("%PDF-1.5\n");
    // Here a cross-reference stream takes the place of the table and trailer. The stream is an
    // object itself, number 8, which is why Size is 9 and not 8.
    source.xrefStream(8, "/Size 9 /Root 1 0 R");
    Ref<PDFReader> reader = readerFor(source.bytes());
    EXPECT_EQ(2, reader->totalPages());
    EXPECT_EQ("BT /F1 12 Tf 10 50 Td (two) Tj ET", contentsOfPage(*reader, 1));
}

TEST(PDFReaderTest, ReadsObjectsInObjectStreams)
{
    // Objects 3 and 7 live in object stream 9; the cross-reference stream says where.
    std::string page = "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Resources << >> >>";
    // One space separates the two bodies, so the second starts at page.size() + 1. The page body
    // is 64 bytes long, which gives the table "3 0 7 65 " and, from the table's length, First 9.
    std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>";
    std::string table = "3 0 7 " + std::to_string(page.size() + 1) + " ";
    std::string objects = table + page + " " + font;
    PDFSourceBuilder source("%PDF-1.5\n");
    source.object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 10 10] >>")
        .stream(5, "", "0 0 m")
        .stream(9, "/Type /ObjStm /N 2 /First " + std::to_string(table.size()) + " /Filter /FlateDecode",
                zlibCompress(objects));
    std::string rows;
    // Writes one row of 7 bytes, high byte first, in the widths W [1 4 2] declares: 1 for the
    // type, 4 for the second field, 2 for the third. A second field of 300 becomes the bytes 0, 0,
    // 1, 44. A change of these widths needs the same change in W.
    auto row = [&rows](int type, long second, int third) {
        rows.push_back(static_cast<char>(type));
        for (int shift = 24; shift >= 0; shift -= 8)
            rows.push_back(static_cast<char>(second >> shift & 0xff));
        rows.push_back(static_cast<char>(third >> 8));
        rows.push_back(static_cast<char>(third & 0xff));
    };
    // There is no Index, so a row's position is its object number and the order of these calls
    // matters: eleven rows stand for objects 0 to 10. Type 0 is a free number and type 1 gives a
    // file offset. Type 2 names an object stream and a place in it, so (2, 9, 0) is the first
    // object in stream 9 and (2, 9, 1) the second.
    row(0, 0, 0);
    row(1, static_cast<long>(source.offsetOf(1)), 0);
    row(1, static_cast<long>(source.offsetOf(2)), 0);
    row(2, 9, 0);
    row(0, 0, 0);
    row(1, static_cast<long>(source.offsetOf(5)), 0);
    row(0, 0, 0);
    row(2, 9, 1);
    row(0, 0, 0);
    row(1, static_cast<long>(source.offsetOf(9)), 0);
    // The last row describes the cross-reference stream that contains it. Its offset therefore has
    // to be taken before the stream is added, and the row appended before the rows are compressed.
    std::size_t offset = source.size();
    row(1, static_cast<long>(offset), 0);
    source.stream(10, "/Type /XRef /W [1 4 2] /Size 11 /Root 1 0 R /Filter /FlateDecode", zlibCompress(rows));
    source.raw("startxref\n" + std::to_string(offset) + "\n%%EOF\n");

    Ref<PDFReader> reader = readerFor(source.bytes());
    EXPECT_EQ("0 0 m", contentsOfPage(*reader, 0));
    Ref<NSDictionary> fontDictionary = ref_cast<NSDictionary>(object(*reader, 7));
    ASSERT_TRUE(fontDictionary);
    EXPECT_EQ("Courier", nameOf(fontDictionary->objectForKey("BaseFont")));
}

TEST(PDFReaderTest, HybridFileTakesCompressedObjectsFromItsCrossReferenceStream)
{
    // The table lists object 3 as free for readers before PDF 1.5; the stream named by XRefStm
    // says it lives in object stream 5.
    std::string page = "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>";
    PDFSourceBuilder source("%PDF-1.5\n");
    source.object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 10 10] >>")
        .stream(4, "", "1 0 0 RG")
        .stream(5, "/Type /ObjStm /N 1 /First 4", "3 0 " + page);
    // The length is given because the text holds zero bytes, at the first of which a plain C
    // string would end. Read with W [1 4 2], the row says type 2, object stream 5, index 0.
    std::string rows = std::string("\2\0\0\0\5\0\0", 7);
    std::size_t streamOffset = source.size();
    // Index [3 1] makes the single row stand for object 3; without it the row would describe
    // object 0.
    source.stream(6, "/Type /XRef /W [1 4 2] /Index [3 1] /Size 7", rows);
    std::size_t tableOffset = source.size();
    std::string table = "xref\n0 7\n0000000000 65535 f \n";
    // An entry is exactly 20 bytes: ten digits, a space, five digits, a space, the letter, a space
    // and a newline. Readers can find an entry by counting, so the space before the newline has to
    // stay.
    for (int number = 1; number <= 6; ++number) {
        bool listed = number != 3;
        table += formatText("%010d 00000 %s \n", listed ? source.offsetOf(number) : 0, listed ? "n" : "f");
    }
    // startxref points at the table, so the reader meets the cross-reference stream through
    // XRefStm in the trailer. The doubled percent signs come out as %%EOF.
    source.raw(table + formatText("trailer\n<< /Size 7 /Root 1 0 R /XRefStm %d >>\nstartxref\n%d\n%%%%EOF\n",
                                  streamOffset, tableOffset));
    Ref<PDFReader> reader = readerFor(source.bytes());
    EXPECT_EQ("1 0 0 RG", contentsOfPage(*reader, 0));
}

TEST(PDFReaderTest, BrokenObjectInAnObjectStreamNamesItsStream)
{
    PDFSourceBuilder source("%PDF-1.5\n");
    source.object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
        .stream(5, "/Type /ObjStm /N 1 /First 4", "3 0 << /Key >>");
    std::string rows = std::string("\2\0\0\0\5\0\0", 7);
    std::size_t streamOffset = source.size();
    source.stream(6, "/Type /XRef /W [1 4 2] /Index [3 1] /Size 7", rows);
    std::size_t tableOffset = source.size();
    std::string table = "xref\n0 7\n0000000000 65535 f \n";
    for (int number = 1; number <= 6; ++number) {
        // Object 4 is not defined in this file, so it is listed as free along with 3. offsetOf is
        // asked for numbers that have been added.
        bool listed = number != 3 && number != 4;
        table += formatText("%010d 00000 %s \n", listed ? source.offsetOf(number) : 0, listed ? "n" : "f");
    }
    source.raw(table + formatText("trailer\n<< /Size 7 /Root 1 0 R /XRefStm %d >>\nstartxref\n%d\n%%%%EOF\n",
                                  streamOffset, tableOffset));
    Ref<PDFReader> reader = readerFor(source.bytes());
    // The file itself loads, since the page tree is empty and does not lead to object 3; the
    // missing value is met when the object is asked for. An object inside a stream has no file
    // offset of its own, so the message names its stream and not a position.
    EXPECT_RAISES(object(*reader, 3), NSGenericException, "NULL value for dictionary key Key (object 3 in object stream 5)");
}

TEST(PDFReaderTest, StreamAfterALoneCarriageReturnOnlyInVersionOneZero)
{
    // Builds the same file under two headers, so the version is the one difference between the two
    // results. The Length is correct, which leaves the line ending after the stream keyword as the
    // point being tested.
    auto source = [](const std::string& header) {
        PDFSourceBuilder builder(header);
        builder.object(1, "<< /Type /Catalog /Pages 2 0 R >>")
            .object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
            .object(3, "<< /Length 4 >>\nstream\rDATA\nendstream");
        builder.table("/Size 4 /Root 1 0 R");
        return readerFor(builder.bytes());
    };
    // The reader made here is a temporary whose Ref ends with this statement, while the stream is
    // still read below. A parsed stream must therefore stay usable without its caller keeping the
    // reader.
    Ref<PDFParsedStream> stream = ref_cast<PDFParsedStream>(object(*source("%PDF-1.0\n"), 3));
    ASSERT_TRUE(stream);
    EXPECT_EQ("DATA", stream->rawBytes());
    // Under 1.4 the keyword has to be followed by a line feed, alone or after a carriage return,
    // so what comes back here is not a stream.
    EXPECT_FALSE(ref_cast<PDFParsedStream>(object(*source("%PDF-1.4\n"), 3)));
}

TEST(PDFReaderTest, HeaderMustComeFirstWithin1024Bytes)
{
    PDFSourceBuilder commented("%PDF-1.4\n% a comment line\n");
    commented.object(1, "<< /Type /Catalog /Pages 2 0 R >>").object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    commented.table("/Size 3 /Root 1 0 R");
    EXPECT_EQ(0, readerFor(commented.bytes())->totalPages());

    // Bytes before the header (a mail header, a tool's prefix) are dropped, as viewers drop them.
    PDFSourceBuilder late("junk\n%PDF-1.4\n");
    late.object(1, "<< /Type /Catalog /Pages 2 0 R >>").object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    late.table("/Size 3 /Root 1 0 R");
    EXPECT_EQ(0, readerFor(late.bytes())->totalPages());
    // The 1100 filler bytes put the header beyond the first 1024 bytes, where it is no longer
    // looked for. The short prefix of the case above stays well inside that range.
    EXPECT_RAISES(readerFor(std::string(1100, 'x') + "%PDF-1.4\n"), PDFParseErrorException,
                  loadingError("PDF header not found"));
}

TEST(PDFReaderTest, SlightlyDamagedFilesAreReadAsViewersReadThem)
{
    PDFSourceBuilder source = minimalTwoPageSource();
    source.table("/Size 8 /Root 1 0 R");
    const std::string good = source.bytes();
    // Changes the first occurrence in a fresh copy, so the cases do not build on each other. The
    // check reports the text that was not found before replace throws for the position npos.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string bytes = good;
        std::size_t at = bytes.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        bytes.replace(at, from.size(), to);
        return bytes;
    };
    // Every offset of the table a few bytes off: the objects are found where they stand.
    std::string offsetsOff = good;
    std::size_t table = offsetsOff.find("xref\n");
    // Each match sits right after the ten digits of an entry in use, so line - 10 is where the
    // offset starts; the free entry ends in f and is skipped. An offset of 0000000015 becomes
    // 0000000018. The width stays the same, so the search can go on in the string being edited.
    for (std::size_t line = offsetsOff.find(" 00000 n", table); line != std::string::npos;
         line = offsetsOff.find(" 00000 n", line + 1)) {
        long long offset = std::atoll(offsetsOff.substr(line - 10, 10).c_str()) + 3;
        offsetsOff.replace(line - 10, 10, formatText("%010lld", offset));
    }
    // The first "xref\n" is the table's own keyword, since startxref comes later. Cutting there
    // removes the trailer too, so Root is gone and the catalog has to be found among the objects.
    std::string noTable = good.substr(0, good.find("xref\n")) + "%%EOF\n";
    // These contents are 33 bytes long, so the Length cases replace the text "/Length 33". The new
    // numbers have another count of digits, which moves the bytes behind them by two forward or
    // one back. The table's later offsets and startxref no longer match then, so these cases test
    // more than the Length.
    std::string contents = "BT /F1 12 Tf 10 50 Td (one) Tj ET";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a Length too long", replaced("/Length " + std::to_string(contents.size()), "/Length 9999")},
        {"a Length too short", replaced("/Length " + std::to_string(contents.size()), "/Length 3")},
        {"junk before the header", "GARBAGE\r\n" + good},
        {"no %%EOF", good.substr(0, good.rfind("%%EOF"))},
        {"offsets a few bytes off", offsetsOff},
        {"no cross-reference table", noTable},
        {"startxref pointing nowhere", replaced("startxref\n" + std::to_string(table), "startxref\n" + std::to_string(table + 7))},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Ref<PDFReader> reader;
        NSLogCapture log;
        ASSERT_NO_THROW(reader = readerFor(test.bytes));
        EXPECT_EQ(2, reader->totalPages());
        EXPECT_EQ(contents, contentsOfPage(*reader, 0));
        EXPECT_EQ("BT /F1 12 Tf 10 50 Td (two) Tj ET", contentsOfPage(*reader, 1));
    }
}

TEST(PDFReaderTest, ARebuiltTableTakesTheLastDefinitionAndTheTrailersRoot)
{
    PDFSourceBuilder source = minimalTwoPageSource();
    source.table("/Size 8 /Root 1 0 R");
    source.stream(5, "", "(updated) Tj");
    source.table("/Size 8 /Root 1 0 R");
    // The loop below also hits the end of each startxref keyword, which turns into startXREF, so
    // neither a table nor a pointer to one is left. The replacement has the same length and
    // nothing moves. The trailer dictionaries survive and can still supply Root.
    std::string bytes = source.bytes();
    // Both tables unreadable: the file is scanned for its objects.
    for (std::size_t at = bytes.find("xref\n"); at != std::string::npos; at = bytes.find("xref\n", at + 1))
        bytes.replace(at, 4, "XREF");
    NSLogCapture log;
    Ref<PDFReader> reader = readerFor(bytes);
    EXPECT_EQ("(updated) Tj", contentsOfPage(*reader, 0));
    EXPECT_TRUE(log.contains("damaged file read by scanning for its objects")) << log.text();

    // Without any trailer the catalog is found among the objects.
    std::string noTrailer = bytes.substr(0, bytes.find("XREF"));
    // The cut falls before the first table and so drops the later definition of object 5 as well.
    // The original objects remain, and their catalog is recognised without a Root. A lone Pages
    // object, as in the next check, does not count as a catalog.
    EXPECT_EQ(2, readerFor(noTrailer)->totalPages());
    EXPECT_RAISES(readerFor("%PDF-1.4\n1 0 obj\n<< /Type /Pages >>\nendobj\n"), PDFParseErrorException,
                  loadingError("Error parsing end of file; no catalog found when scanning the file for objects"));
}

TEST(PDFReaderTest, ARebuiltTableFindsTheObjectsInsideObjectStreams)
{
    // Catalog, page tree and pages live in object stream 9 only; a scan of the file sees the
    // contents streams and the object stream.
    const char* page = "<< /Type /Page /Parent 2 0 R /Contents %d 0 R >>";
    const std::vector<std::pair<int, std::string>> document = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 10 10] >>"},
        {3, formatText(page, 5)},
        {4, formatText(page, 6)},
    };
    // Puts the three contents streams first and lets the caller add the rest. Which stream the
    // second page shows, 6 or 7, then tells which definition of object 4 the reader took.
    auto build = [](const std::function<void(PDFSourceBuilder&)>& add) {
        PDFSourceBuilder source("%PDF-1.5\n");
        source.stream(5, "", "(one) Tj").stream(6, "", "(two) Tj").stream(7, "", "(three) Tj");
        add(source);
        return source;
    };
    auto withoutCrossReferences = [&build](const std::function<void(PDFSourceBuilder&)>& add) {
        return build(add).bytes() + "%%EOF\n";
    };
    auto addDocument = [&document](PDFSourceBuilder& source) { addObjectStream(source, 9, document); };
    PDFSourceBuilder indexed = build(addDocument);
    // xrefStream returns its own offset, which is the number written after startxref, so the
    // pointer can be found again as text. Appending the digit 5 turns an offset of 700, for
    // example, into 7005, far past the stream it should name.
    std::string pointer = "startxref\n" + std::to_string(indexed.xrefStream(10, "/Size 11 /Root 1 0 R"));
    std::string startxrefOff = indexed.bytes();
    startxrefOff.replace(startxrefOff.rfind(pointer), pointer.size(), pointer + "5");
    std::vector<std::pair<int, std::string>> updatedPage = document;
    // The entry at index 3 is object 4, the second page. Its contents move from stream 6 to stream
    // 7.
    updatedPage[3].second = formatText(page, 7);
    struct Case {
        const char* what;
        std::string bytes;
        std::string secondPage;
    } cases[] = {
        {"the cross-reference stream lost", withoutCrossReferences(addDocument), "(two) Tj"},
        {"startxref pointing nowhere", startxrefOff, "(two) Tj"},
        {"a page updated after the object stream", withoutCrossReferences([&](PDFSourceBuilder& source) {
             // The plain object 4 follows the stream that also holds an object 4, so the plain one
             // wins.
             addObjectStream(source, 9, document);
             source.object(4, formatText(page, 7));
         }),
         "(three) Tj"},
        {"a page updated inside a later object stream", withoutCrossReferences([&](PDFSourceBuilder& source) {
             // Here the order is reversed and the copy inside the object stream wins. Together the
             // two cases show that the place in the file decides, not the way the object is
             // stored; an object in a stream counts as standing where its stream stands.
             source.object(4, formatText(page, 6));
             addObjectStream(source, 9, updatedPage);
         }),
         "(three) Tj"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        NSLogCapture log;
        Ref<PDFReader> reader;
        ASSERT_NO_THROW(reader = readerFor(test.bytes));
        ASSERT_EQ(2, reader->totalPages());
        EXPECT_EQ("(one) Tj", contentsOfPage(*reader, 0));
        EXPECT_EQ(test.secondPage, contentsOfPage(*reader, 1));
        EXPECT_TRUE(log.contains("damaged file read by scanning for its objects")) << log.text();
    }
}

TEST(PDFReaderTest, ARebuiltTableTakesTheRootOfTheLastCrossReferenceStream)
{
    // An update adds catalog 12 with a tree of one page, named by the last cross-reference
    // stream; catalog 1 of the first version stays in the file.
    const char* page = "<< /Type /Page /Parent %d 0 R /Contents %d 0 R >>";
    PDFSourceBuilder source("%PDF-1.5\n");
    source.stream(5, "", "(one) Tj").stream(6, "", "(two) Tj");
    addObjectStream(source, 9,
                    {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                     {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 10 10] >>"},
                     {3, formatText(page, 2, 5)}});
    source.xrefStream(10, "/Size 11 /Root 1 0 R");
    addObjectStream(source, 11,
                    {{12, "<< /Type /Catalog /Pages 13 0 R >>"},
                     {13, "<< /Type /Pages /Kids [14 0 R] /Count 1 /MediaBox [0 0 10 10] >>"},
                     {14, formatText(page, 13, 6)}});
    source.xrefStream(15, "/Size 16 /Root 12 0 R");
    std::string bytes = source.bytes();
    // "startxref\n" is 10 characters long, so the number after it is what gets replaced. Offset 9
    // is the first byte after the header line, where no cross-reference section starts, and that
    // sends the reader into the scan.
    bytes.replace(bytes.rfind("startxref\n") + 10, std::string::npos, "9\n%%EOF\n");
    NSLogCapture log;
    Ref<PDFReader> reader = readerFor(bytes);
    // Both trees have one page, so the count alone cannot tell them apart. The contents do: "(two)
    // Tj" is reached through catalog 12 and "(one) Tj" through catalog 1.
    ASSERT_EQ(1, reader->totalPages());
    EXPECT_EQ("(two) Tj", contentsOfPage(*reader, 0));
}

TEST(PDFReaderTest, BrokenFilesAreRefusedWithTheReason)
{
    // Object 2, the page tree, is named by the catalog but not defined. Loading succeeds all the
    // same for the recovered files below, so it depends on finding a catalog and not on readable
    // pages.
    auto withTrailer = [](const std::string& trailer) {
        PDFSourceBuilder source;
        source.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        source.table(trailer);
        return source.bytes();
    };
    std::string good = withTrailer("/Size 2 /Root 1 0 R");
    std::string badEntry = good;
    // The entry of object 1 gets the letter x, which is neither n nor f. The replacement keeps the
    // length, so the positions in the file still hold.
    badEntry.replace(badEntry.find(" n \n"), 4, " x \n");
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    // A file whose cross-reference data fails is scanned for its objects; only a file without a
    // catalog among them is refused, with the first reason.
    const std::string noCatalog = "; no catalog found when scanning the file for objects";
    // Offset 5 falls on the version digits of the header and offset 9 on the word null, so neither
    // leads to a table. The encrypted file does have a catalog, yet its reason lacks the scanning
    // suffix: encryption is refused outright and does not lead to a scan. In the last two rows no
    // entries follow the section's first line, so the limits have to be applied to the counts it
    // announces.
    const Case cases[] = {
        {"empty", "", "PDF header not found"},
        {"no startxref", "%PDF-1.4\n1 0 obj null endobj\n", "Error parsing end of file" + noCatalog},
        {"startxref at a number", "%PDF-1.4\nstartxref\n5\n%%EOF", "can't locate xref table" + noCatalog},
        {"startxref at no table", "%PDF-1.4\nnull\nstartxref\n9\n%%EOF", "can't locate xref table" + noCatalog},
        {"encrypted", withTrailer("/Size 2 /Root 1 0 R /Encrypt << /Filter /Standard >>"),
         "The file is encrypted; encrypted PDF files cannot be placed"},
        {"no trailer", "%PDF-1.4\nxref\n0 1\n0000000000 65535 f \nstartxref\n9\n%%EOF",
         "Can't find trailer dictionary" + noCatalog},
        {"object numbers beyond the limit", "%PDF-1.4\nxref\n99999999 1\n",
         "Cross-reference section lists objects beyond number 8388607" + noCatalog},
        {"too many objects", "%PDF-1.4\nxref\n0 2000000\n", "The file lists more than 1048576 objects" + noCatalog},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Rows that have a table but no startxref, the last two, get one here. It points to 9
        // because "%PDF-1.4\n" is 9 bytes long and their table follows directly. The row meant to
        // have no startxref has no table either and stays as it is.
        std::string bytes = row.bytes;
        if (bytes.find("startxref") == std::string::npos && bytes.find("xref\n") != std::string::npos)
            bytes += "startxref\n9\n%%EOF";
        EXPECT_RAISES(readerFor(bytes), PDFParseErrorException, loadingError(row.reason));
    }
    // A trailer without Root, or a bad table line, still leads to the catalog object.
    for (const std::string& recovered : {withTrailer("/Size 2"), badEntry}) {
        NSLogCapture log;
        EXPECT_TRUE(ref_cast<NSDictionary>(readerFor(recovered)->resolveObject(readerFor(recovered)->catalog())));
    }
}

TEST(PDFReaderTest, PrevChainThatLoopsIsReadByScanning)
{
    PDFSourceBuilder source;
    source.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::size_t first = source.table("/Size 2 /Root 1 0 R");
    source.table("/Size 2 /Root 1 0 R");
    // The first section's trailer gains a Prev that leads to itself.
    std::string bytes = source.bytes();
    // The searched text is 14 characters long, which is the count replaced in the next line. The
    // insertion lies behind the offset first, so that number still names the first section
    // afterwards, although the second section moves.
    std::size_t trailer = bytes.find("/Root 1 0 R >>", first);
    bytes.replace(trailer, 14, "/Root 1 0 R /Prev " + std::to_string(first) + " >>");
    // startxref now names the first section and its Prev names it again, so following the chain
    // without remembering visited offsets would not end.
    bytes.replace(bytes.rfind("startxref\n") + 10, std::string::npos, std::to_string(first) + "\n%%EOF\n");
    NSLogCapture log;
    // The loop is logged as the reason for the scan and does not refuse the file, since the
    // catalog object is still there to be found.
    EXPECT_TRUE(readerFor(bytes)->catalog());
    EXPECT_TRUE(log.contains("(Cross-reference sections loop: Prev leads back to offset " + std::to_string(first) + ")"))
        << log.text();
}

TEST(PDFReaderTest, HostileObjectsFailWithAReason)
{
    // Each object from 3 on breaks one rule. The nesting of 10000 is far above the limit of 256,
    // objects 5 and 6 refer to each other, and stream 7 unpacks to 70 << 20 = 73400320 bytes, over
    // the limit of 67108864. The file as a whole still loads, so these errors have to appear when
    // the object concerned is used.
    PDFSourceBuilder source;
    source.object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
        .object(3, "<< /Length 3 0 R >>\nstream\nabc\nendstream")
        .object(4, std::string(10000, '[') + std::string(10000, ']'))
        .object(5, "6 0 R")
        .object(6, "5 0 R")
        .stream(7, "/Filter /FlateDecode", zlibCompress(std::string(70 << 20, '\0')))
        .object(8, "<< /Key >>")
        .object(9, "[1 2")
        .object(10, "<< /Filter /LZWDecode /DecodeParms << /Predictor 2 >> /Length 1 >>\nstream\nx\nendstream");
    source.table("/Size 11 /Root 1 0 R");
    Ref<PDFReader> reader = readerFor(source.bytes());
    // A Length that needs its own object to be read is found from endstream instead.
    Ref<PDFParsedStream> selfMeasured = ref_cast<PDFParsedStream>(object(*reader, 3));
    ASSERT_TRUE(selfMeasured);
    EXPECT_EQ("abc", selfMeasured->rawBytes());
    // Each reason names the object that failed and where it starts.
    auto at = [&source](int number) { return formatText(" (object %d at file offset %d)", number, source.offsetOf(number)); };
    EXPECT_RAISES(object(*reader, 4), PDFParseErrorException, "Arrays and dictionaries nested more than 256 deep" + at(4));
    EXPECT_RAISES(reader->resolveObject(reader->PDFObjectNumber(5)), PDFParseErrorException,
                  "References lead to references more than 32 times");
    // Fetching the stream succeeds because its data stays compressed until decodeStream. The size
    // limit has to act during decoding, since the small compressed data gives no sign of it.
    Ref<PDFParsedStream> bomb = ref_cast<PDFParsedStream>(object(*reader, 7));
    ASSERT_TRUE(bomb);
    EXPECT_RAISES(reader->decodeStream(*bomb), NSGenericException, "Decoded stream data exceeds 67108864 bytes");
    EXPECT_RAISES(object(*reader, 8), NSGenericException, "NULL value for dictionary key Key" + at(8));
    EXPECT_RAISES(object(*reader, 9), NSGenericException, "NULL value for array element" + at(9));
    // The predictor also matters at decoding and not at parsing. A combination that is not
    // supported raises, so no half-decoded bytes are returned as if they were the contents.
    Ref<PDFParsedStream> predicted = ref_cast<PDFParsedStream>(object(*reader, 10));
    EXPECT_RAISES(reader->decodeStream(*predicted), NSGenericException, "LZWDecode with predictor 2 is not supported");
    // The reader is still usable after each failure.
    EXPECT_EQ(0, reader->totalPages());
    // A number the file does not list gives null and no exception.
    EXPECT_FALSE(object(*reader, 42));
}

TEST(PDFReaderTest, PageTreeLoopsAreRefused)
{
    auto readerWithPages = [](const std::string& pages, const std::string& page) {
        PDFSourceBuilder source;
        source.object(1, "<< /Type /Catalog /Pages 2 0 R >>").object(2, pages).object(3, page);
        source.table("/Size 4 /Root 1 0 R");
        return readerFor(source.bytes());
    };
    // Node 2 is its own kid. The reader loads without walking the tree, so the loop shows when a
    // page is looked up.
    Ref<PDFReader> kidsLoop = readerWithPages("<< /Type /Pages /Kids [2 0 R] /Count 1 >>", "<< >>");
    EXPECT_RAISES(kidsLoop->findPageNumber(0), PDFParseErrorException, "Pages tree loops: a node is one of its own kids");

    // The Parent links run 3, 2, 3. Finding the page follows Kids downwards and works; MediaBox is
    // absent from both nodes, so its lookup has to climb and runs into the loop.
    Ref<PDFReader> parentLoop = readerWithPages("<< /Type /Pages /Kids [3 0 R] /Count 1 /Parent 3 0 R >>",
                                                "<< /Type /Page /Parent 2 0 R >>");
    Ref<NSDictionary> page = parentLoop->findPageNumber(0);
    EXPECT_RAISES(parentLoop->inheritedAttributeForKeyInPage("MediaBox", *page), PDFParseErrorException,
                  "Parent links of a page loop");

    Ref<PDFReader> noType = readerWithPages("<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Parent 2 0 R >>");
    EXPECT_RAISES(noType->findPageNumber(0), PDFParseErrorException, "Illegal object type in pages tree");

    // totalPages reports the Count of 5 as written, although there is a single kid. Callers can
    // thus get a number within the count for which no page exists, and findPageNumber raises for
    // it.
    Ref<PDFReader> countTooHigh = readerWithPages("<< /Type /Pages /Kids [3 0 R] /Count 5 >>",
                                                  "<< /Type /Page /Parent 2 0 R >>");
    EXPECT_EQ(5, countTooHigh->totalPages());
    EXPECT_RAISES(countTooHigh->findPageNumber(3), PDFParseErrorException, "error traversing pages tree");
}

TEST(PDFReaderTest, ImageDataOfTypePDFUsesTheReader)
{
    PDFSourceBuilder source = minimalTwoPageSource();
    source.table("/Size 8 /Root 1 0 R");
    Ref<QLImageData> image = QLImageData::imageDataWithDataNameType(
        NSData::dataWithBytes(source.bytes()), *NSString::stringWithUTF8String("pages"), *NSString::stringWithUTF8String("pdf"));
    // The type is given as "pdf" here and as "PDF" below, and both spellings lead to the PDF
    // reader.
    EXPECT_TRUE(image->isMultiplePage());
    Ref<PDFReader> reader = ref_cast<PDFReader>(image->imageReader());
    ASSERT_TRUE(reader);
    EXPECT_EQ(2, reader->totalPages());

    // A broken file does not raise to the caller of QLImageData. The image is still created, its
    // reader is null, and the reason goes to the log with the data's name in front.
    NSLogCapture log;
    Ref<QLImageData> broken = QLImageData::imageDataWithDataNameType(
        NSData::dataWithBytes("%PDF-1.4\nnothing"), *NSString::stringWithUTF8String("broken"), *NSString::stringWithUTF8String("PDF"));
    EXPECT_FALSE(broken->imageReader());
    EXPECT_TRUE(log.contains("Error reading broken : An error occurred while reading PDF file : Error parsing end of file"))
        << log.text();
}

TEST(PDFReaderTest, DumpsObjectsAndPages)
{
    PDFSourceBuilder source = minimalTwoPageSource();
    source.table("/Size 8 /Root 1 0 R");
    Ref<PDFReader> reader = readerFor(source.bytes());
    // The dumps are written to the log, so the capture has to exist before they run. The checks
    // look for short pieces of the text and leave the rest of the layout open.
    NSLogCapture log;
    reader->dumpAll();
    reader->dumpPage(1);
    EXPECT_TRUE(log.contains("7) = ")) << log.text();
    EXPECT_TRUE(log.contains("/Helvetica")) << log.text();
    EXPECT_TRUE(log.contains("Page 1 = ")) << log.text();
}

// ---------------------------------------------------------------------------------------------
// Files written by other producers: Ghostscript, qpdf, Cairo, and our own writer.

namespace {

// Each showpage ends a page, which makes two. They use different fonts, and the second adds a
// filled rectangle, so their contents and resources differ. The text starts right after the
// opening parenthesis because %!PS has to be the first characters of the file.
constexpr const char* s_twoPagePostScript = R"(%!PS
/Helvetica findfont 24 scalefont setfont
72 700 moveto (Hello from page one) show
showpage
/Times-Roman findfont 18 scalefont setfont
72 650 moveto (Second page text) show
0 0 1 setrgbcolor 72 600 200 20 rectfill
showpage
)";

// Runs a program; true when it succeeds.
bool run(const std::vector<std::string>& arguments)
{
    return runProgram(arguments).status == 0;
}

// The two-page PostScript document as Ghostscript writes it to PDF, in the directory as "gs.pdf".
bool writeGhostscriptPDF(const TemporaryDirectory& directory)
{
    std::string source = directory.writeFile("pages.ps", s_twoPagePostScript);
    // NOPAUSE keeps gs from waiting for a key at each showpage, and BATCH makes it exit after the
    // last file; without them the test could hang.
    return run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                "-sOutputFile=" + directory.file("gs.pdf"), source});
}

// Every object the value leads to, loaded (each once).
void loadDeep(PDFReader& reader, const Ref<NSObject>& value, std::set<const NSObject*>& seen)
{
    // Page resources can lead back to objects already visited, so the object is noted in seen
    // before its elements are followed. The check compares addresses, so it needs the reader to
    // return the same object each time one number is resolved; fresh copies would keep a cycle
    // going.
    Ref<NSObject> object = reader.resolveObject(value);
    if (!object || !seen.insert(object.get()).second)
        return;
    if (auto* array = dynamic_cast<NSArray*>(object.get())) {
        for (NSUInteger index = 0; index < array->count(); ++index)
            loadDeep(reader, array->objectAtIndex(index), seen);
    } else if (auto* dictionary = dynamic_cast<NSDictionary*>(object.get())) {
        for (const auto& [key, element] : *dictionary)
            loadDeep(reader, element, seen);
    } else if (auto* stream = dynamic_cast<PDFParsedStream*>(object.get())) {
        // Loads what the stream's dictionary refers to. The data is not decoded here.
        loadDeep(reader, stream->dictionary(), seen);
    }
}

// Returns -1 when pdfinfo fails or prints no count, which no real page count equals, so the
// comparison in the test fails. "Pages:" is 6 characters long, and atoi skips the spaces after it.
int pdfinfoPages(const std::string& path)
{
    ProgramResult info = runProgram({"pdfinfo", path});
    std::size_t pages = info.output.find("Pages:");
    return info.status != 0 || pages == std::string::npos ? -1 : std::atoi(info.output.c_str() + pages + 6);
}

} // namespace

TEST(PDFReaderTest, ReadsFilesOfOtherProducers)
{
    TemporaryDirectory directory;
    ASSERT_TRUE(writeGhostscriptPDF(directory));
    std::string original = directory.file("gs.pdf");
    // From one original come a file with its objects packed into object streams and a file with
    // uncompressed data and no object streams. The pages are the same, so the way of storing them
    // is what differs.
    ASSERT_TRUE(run({"qpdf", "--object-streams=generate", original, directory.file("objstm.pdf")}));
    ASSERT_TRUE(run({"qpdf", "--stream-data=uncompress", "--object-streams=disable", original, directory.file("plain.pdf")}));
    ASSERT_TRUE(run({"pdftocairo", "-pdf", original, directory.file("cairo.pdf")}));

    // The content streams as qpdf decodes them.
    Ref<PDFReader> plain = readerFor(directory.readFile("plain.pdf"));
    std::vector<std::string> contents{contentsOfPage(*plain, 0), contentsOfPage(*plain, 1)};
    // Makes sure the reference text really holds a text operator. Otherwise the comparisons below
    // could succeed on two equally empty or unreadable results.
    EXPECT_NE(std::string::npos, contents[0].find("Tj"));

    for (const char* file : {"gs.pdf", "objstm.pdf", "plain.pdf", "cairo.pdf"}) {
        SCOPED_TRACE(file);
        Ref<PDFReader> reader = readerFor(directory.readFile(file));
        EXPECT_EQ(pdfinfoPages(directory.file(file)), reader->totalPages());
        for (int page = 0; page < reader->totalPages(); ++page) {
            Ref<NSDictionary> dictionary = reader->findPageNumber(page);
            EXPECT_EQ(4u, numbersOf(reader->resolveObject(reader->inheritedAttributeForKeyInPage("MediaBox", *dictionary))).size());
            // The set is new for each page, so objects shared between pages are visited again. The
            // walk checks no values; it passes when none of the objects it reaches raises.
            std::set<const NSObject*> seen;
            loadDeep(*reader, reader->inheritedAttributeForKeyInPage("Resources", *dictionary), seen);
            EXPECT_FALSE(contentsOfPage(*reader, page).empty());
            // pdftocairo writes page contents of its own, so its operators need not match the
            // original's and the check above for non-empty contents has to do. The qpdf files keep
            // the operators of gs.pdf and must match exactly.
            if (std::string(file) != "cairo.pdf") {
                EXPECT_EQ(contents[static_cast<std::size_t>(page)], contentsOfPage(*reader, page));
            }
        }
    }
}

TEST(PDFReaderTest, EncryptedFilesAreRefusedNamingTheFile)
{
    TemporaryDirectory directory;
    ASSERT_TRUE(writeGhostscriptPDF(directory));
    std::string original = directory.file("gs.pdf");
    // Encrypt stands in a plain trailer in this file and in the dictionary of a cross-reference
    // stream in the next one. The reader has to notice it in both forms, and with both key
    // lengths.
    ASSERT_TRUE(run({"qpdf", "--object-streams=disable", "--encrypt", "user", "owner", "128", "--use-aes=y", "--",
                     original, directory.file("table.pdf")}));
    ASSERT_TRUE(run({"qpdf", "--object-streams=generate", "--encrypt", "", "owner", "256", "--", original,
                     directory.file("stream.pdf")}));
    for (const char* file : {"table.pdf", "stream.pdf"}) {
        SCOPED_TRACE(file);
        NSLogCapture log;
        Ref<QLImageData> image = QLImageData::imageDataWithDataNameType(
            NSData::dataWithBytes(directory.readFile(file)), *NSString::stringWithUTF8String("secret"),
            *NSString::stringWithUTF8String("pdf"));
        // As with a broken file, the image exists without a reader. The log joins the name given
        // for the data with the reason, so a user can tell which file was refused.
        EXPECT_FALSE(image->imageReader());
        EXPECT_TRUE(log.contains("Error reading secret : An error occurred while reading PDF file : The file is "
                                 "encrypted; encrypted PDF files cannot be placed"))
            << log.text();
    }
}

TEST(PDFReaderTest, LZWStreamsDecodeAsQPDFDecodesThem)
{
    // Each line holds its own number, so new strings keep coming and the codes grow past their
    // first width of 9 bits. The moment of that growth is what EarlyChange moves by one code, so a
    // short text would not tell the two settings apart. The vertical position goes from 700 down
    // to 102.
    std::string text;
    for (int line = 0; line < 300; ++line)
        text += "BT /F1 12 Tf 72 " + std::to_string(700 - line * 2) + " Td (line " + std::to_string(line) + ") Tj ET\n";
    TemporaryDirectory directory;
    for (bool earlyChange : {true, false}) {
        SCOPED_TRACE(earlyChange);
        PDFSourceBuilder source;
        source.object(1, "<< /Type /Catalog /Pages 2 0 R >>")
            .object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>")
            .object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>")
            .stream(4, earlyChange ? "/Filter /LZWDecode" : "/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>",
                    encodeLZW(text, earlyChange));
        source.table("/Size 5 /Root 1 0 R");
        directory.writeFile("lzw.pdf", source.bytes());
        // qpdf decodes the stream first, which checks the test's own encoder independently of the
        // reader. If the first comparison below fails, look at the encoder; if just the second
        // fails, look at the reader's LZW decoding.
        ASSERT_TRUE(run({"qpdf", "--stream-data=uncompress", "--decode-level=all", directory.file("lzw.pdf"),
                         directory.file("plain.pdf")}));
        EXPECT_EQ(text, contentsOfPage(*readerFor(directory.readFile("plain.pdf")), 0));
        EXPECT_EQ(text, contentsOfPage(*readerFor(source.bytes()), 0));
    }
}

TEST(PDFReaderTest, ReadsFilesOfOurOwnWriter)
{
    Ref<PDFFile> file = makeDatedFile(PDFCompressOption);
    for (int index = 0; index < 3; ++index) {
        Ref<PDFPage> page = file->newPage();
        // The widths are 300, 301 and 302, and the rectangles are 50, 51 and 52 wide, so pages
        // read in another order or mixed up with each other are noticed.
        page->setMediaBox(NSMakeRect(0, 0, 300 + index, 400));
        std::string content = "0 0 1 rg 10 10 " + std::to_string(50 + index) + " 50 re f\n";
        page->appendPDFString(*NSString::stringWithUTF8String(content + std::string(100, ' ')));
    }
    Ref<PDFReader> reader = readerFor(fileBytes(*file));
    ASSERT_EQ(3, reader->totalPages());
    for (int index = 0; index < 3; ++index) {
        Ref<NSDictionary> page = reader->findPageNumber(index);
        EXPECT_EQ((std::vector<double>{0, 0, 300.0 + index, 400}), numbersOf(reader->resolveObject(page->objectForKey("MediaBox"))));
        // Position 0 means that the decoded contents begin with the text. The 100 spaces of
        // padding and whatever else follows it are not compared.
        EXPECT_EQ(0u, contentsOfPage(*reader, index).find("0 0 1 rg 10 10 " + std::to_string(50 + index)));
    }
}
