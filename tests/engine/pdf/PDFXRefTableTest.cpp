/*
 * Tests how the cross-reference table numbers objects, hands out references and writes everything
 * it holds. Numbers belong to object identity; equal values share one only through
 * addPDFObjectIfAbsent. The last test registers an encoder for a type of its own, which adds an
 * object while the table is being written.
 */
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "platform/foundation/NSData.h"
#include "tests/support/TestSupport.h"

using namespace ql::pdf;

namespace {

TEST(PDFXRefTableTest, SameObjectKeepsItsNumberAndEqualValuesShareOnlyWhenAsked)
{
    Ref<PDFXRefTable> tableObject = make<PDFXRefTable>();
    PDFXRefTable& table = *tableObject;
    Ref<NSString> first = NSString::stringWithUTF8String("[/Indexed /DeviceRGB 1 <00>]");
    Ref<NSString> equal = NSString::stringWithUTF8String("[/Indexed /DeviceRGB 1 <00>]");

    EXPECT_EQ("1 0 R", table.addPDFObject(first)->description()->UTF8String());
    EXPECT_EQ("1 0 R", table.addPDFObject(first)->description()->UTF8String());
    // The equal string is answered with the number of the first and is not registered itself, so
    // the identity lookup that follows finds nothing. Adding it plainly then gives it number 2.
    EXPECT_EQ("1 0 R", table.addPDFObjectIfAbsent(equal)->description()->UTF8String());
    EXPECT_EQ(NSNotFound, table.indexOfEntry(equal.get()));
    EXPECT_EQ("2 0 R", table.addPDFObject(equal)->description()->UTF8String());
    EXPECT_EQ(2u, table.indexOfEntry(equal.get()));
    // Two objects and entry 0, which the total includes.
    EXPECT_EQ(3u, table.totalEntries());
}

TEST(PDFXRefTableTest, ReferencesOutsideTheTableRaise)
{
    Ref<PDFXRefTable> table = make<PDFXRefTable>();
    Ref<NSString> object = "/Catalog"_ns;
    table->addPDFObject(object);

    EXPECT_EQ("1 0 R", table->objectReferenceForIndex(1)->description()->UTF8String());
    EXPECT_EQ("1 0 R", table->objectReference(object.get())->description()->UTF8String());
    // With one object in the table only 1 is valid: 0 is the reserved entry, 2 is one past the end
    // and -1 is negative.
    for (NSInteger number : {0, 2, -1}) {
        SCOPED_TRACE(number);
        EXPECT_RAISES(table->objectReferenceForIndex(number), NSRangeException,
                      formatText("Entry #%d not in xref table", number));
    }
    // Same text but another object, so the lookup by identity must refuse it.
    Ref<NSString> stranger = "/Catalog"_ns;
    EXPECT_RAISES(table->objectReference(stranger.get()), NSGenericException, "object not present in xref table");
    EXPECT_RAISES(table->addPDFObject(nullptr), NSInvalidArgumentException);
}

// An object that registers another one while it is written, as a page registers its content.
class RegisteringObject : public NSObject {
    QL_OBJECT(RegisteringObject, NSObject)
protected:
    RegisteringObject() = default;
    RegisteringObject(const RegisteringObject&) = default;
};

// Adding the string in the middle of writing makes the table grow while it is going through its
// entries.
void writeRegisteringObject(const RegisteringObject&, PDFFile& file, NSMutableData& stream)
{
    appendFormat(stream, "<< /Next %@ >>", file.crossRefTable().addPDFObject("(late)"_ns));
}

TEST(PDFXRefTableTest, ObjectsRegisteredWhileWritingAreWrittenInTheSamePass)
{
    // The encoder has to be registered before writePDF meets an object of this type.
    registerValueEncoder(&writeRegisteringObject);
    Ref<PDFFile> file = make<PDFFile>();
    PDFXRefTable& table = file->crossRefTable();
    table.addPDFObject(make<RegisteringObject>());
    Ref<NSMutableData> stream = NSMutableData::data();
    NSUInteger xrefOffset = 0;

    table.writePDF(*file, *stream, xrefOffset);

    std::string text(stream->view());
    // The new file already uses numbers 1 to 3, so the added object is 4 and the one it registers
    // is 5. Object 5 must follow at once, and the total of 6 includes entry 0.
    EXPECT_NE(std::string::npos, text.find("4 0 obj\n<< /Next 5 0 R >>\nendobj\n5 0 obj\n(late)\nendobj\n"));
    EXPECT_EQ(text.find("xref\n0 6\n"), xrefOffset);
    EXPECT_EQ(6u, table.totalEntries());
}

} // namespace
