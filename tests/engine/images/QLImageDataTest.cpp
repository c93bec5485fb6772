/*
 * Checks that image data objects are shared, and how they are archived. Equal bytes under one name
 * and type give one object, other bytes under a taken name get a numbered name, and an entry goes
 * away with its last reference. A plain archive carries the bytes inline, while a package keeps
 * them in a side file named after the image, which must be a plain file inside the package. Since
 * a live object is found again by its bytes and name, the lifetime of each reference matters in
 * these tests.
 */
#include "engine/images/QLImageData.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSPropertyList.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestText.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

Ref<QLImageData> image(const char* bytes, const char* name, const char* type)
{
    return QLImageData::imageDataWithDataNameType(NSData::dataWithBytes(bytes), *text(name), *text(type));
}

// The reason of the NSException the callable raises; empty when none.
std::string reasonOf(const std::function<void()>& callable)
{
    // Only NSException is caught; an exception of another kind passes through to the caller.
    try {
        callable();
    } catch (const NSException& exception) {
        return exception.reason();
    }
    return {};
}

}

TEST(QLImageDataTest, EqualBytesUnderOneNameAndTypeShareOneObject)
{
    Ref<QLImageData> first = image("GIF89a one", "shared", "gif");
    Ref<QLImageData> second = image("GIF89a one", "shared", "gif");
    // This compares references, so it asks for the very same object and not merely for equal
    // contents.
    EXPECT_EQ(first, second);
    EXPECT_EQ("shared", first->name()->UTF8String());
    EXPECT_EQ("gif", first->type()->UTF8String());
    EXPECT_EQ("shared.gif", first->fileName()->UTF8String());
    // copy() gives the object itself, which keeps one object per picture.
    EXPECT_EQ(first, first->copy());
}

TEST(QLImageDataTest, DifferentBytesUnderOneNameGetNumberedNames)
{
    // All three references are held to the end. If one were dropped its name would become free,
    // and the numbers given to later pictures would change.
    Ref<QLImageData> logo = image("first picture", "logo", "gif");
    Ref<QLImageData> logo1 = image("second picture", "logo", "gif");
    Ref<QLImageData> logo2 = image("third picture", "logo", "gif");
    EXPECT_EQ("logo", logo->name()->UTF8String());
    EXPECT_EQ("logo1", logo1->name()->UTF8String());
    EXPECT_EQ("logo2", logo2->name()->UTF8String());
    // Asking again under the plain name finds the numbered picture by its bytes: the answer is
    // logo1, not a new logo3.
    EXPECT_EQ(logo1, image("second picture", "logo", "gif"));
    // The same name under another type does not clash.
    EXPECT_EQ("logo", image("a jpeg", "logo", "jpg")->name()->UTF8String());
}

TEST(QLImageDataTest, TableEmptiesWhenTheLastRefGoes)
{
    // Other live images would be counted too, so the test compares with the count at its start and
    // not with zero.
    std::size_t before = QLImageData::internedCount();
    Ref<QLImageData> picture = image("short-lived", "transient", "tif");
    Ref<QLImageData> other = image("other bytes", "transient", "tif");
    EXPECT_EQ(before + 2, QLImageData::internedCount());
    // This was the only reference, so the entry must leave the table at once, while the one held
    // by other stays.
    picture = nullptr;
    EXPECT_EQ(before + 1, QLImageData::internedCount());
    // The name is free again, so new bytes take it without a number.
    Ref<QLImageData> again = image("new bytes", "transient", "tif");
    EXPECT_EQ("transient", again->name()->UTF8String());
    other = nullptr;
    again = nullptr;
    EXPECT_EQ(before, QLImageData::internedCount());
}

TEST(QLImageDataTest, KeepsItsOwnCopyOfMutableBytes)
{
    Ref<NSMutableData> bytes = NSMutableData::data();
    bytes->appendBytes("original");
    Ref<QLImageData> picture = QLImageData::imageDataWithDataNameType(bytes, *text("mutable"), *text("gif"));
    // The change comes after the image was made. Sharing the mutable buffer would alter the bytes
    // by which equal pictures are recognised.
    bytes->appendBytes(" changed");
    EXPECT_EQ("original", std::string(picture->data()->view()));
}

TEST(QLImageDataTest, FromPathTakesNameAndTypeFromTheFileName)
{
    std::string directory = makeTemporaryDirectory();
    writeFile(directory + "/badge.png", "PNG bytes");
    // The directory is dropped and the last part is split at the dot: badge.png gives the name
    // badge and the type png.
    Ref<QLImageData> picture = QLImageData::imageDataWithPath(*text((directory + "/badge.png").c_str()));
    EXPECT_EQ("badge", picture->name()->UTF8String());
    EXPECT_EQ("png", picture->type()->UTF8String());
    EXPECT_EQ("PNG bytes", std::string(picture->data()->view()));
    EXPECT_RAISES(QLImageData::imageDataWithPath(*text("/nonexistent/missing.gif")), NSGenericException,
                  "QLImageData: Trying to initialize from non-existant image at /nonexistent/missing.gif");
}

TEST(QLImageDataTest, OutsideAPackageTheBytesGoInline)
{
    Ref<QLImageData> picture = image("inline bytes", "inline", "gif");
    // Without a package there is no place for a side file, so the bytes go under Data in the
    // object's own dictionary.
    Ref<NSDictionary> archive = QLArchiver::archiver()->dictionaryForObject(picture.get());
    Ref<NSDictionary> root = ref_cast<NSDictionary>(archive->objectForKey("Root"));
    ASSERT_TRUE(root);
    Ref<NSData> data = ref_cast<NSData>(root->objectForKey("Data"));
    ASSERT_TRUE(data);
    EXPECT_EQ("inline bytes", std::string(data->view()));
    // The picture is still alive, so reading the archive gives that same object and not a second
    // one with equal bytes.
    EXPECT_EQ(picture, QLArchiver::archiver()->readObjectFromDictionary(*archive));
}

TEST(QLImageDataTest, PackageRoundTripThroughASideFile)
{
    std::string package = makeTemporaryDirectory() + "/Report.rpt";
    {
        Ref<QLImageData> picture = image("side-file bytes", "photo", "jpg");
        QLArchiver::archiver()->writeObjectToFilePackage(picture.get(), *text(package.c_str()));
    }
    EXPECT_EQ("side-file bytes", readFile(package + "/photo.jpg"));
    Ref<NSDictionary> archive =
        ref_cast<NSDictionary>(ql::propertyListFromString(*text(readFile(package + "/Archive.rpt").c_str())));
    ASSERT_TRUE(archive);
    Ref<NSDictionary> root = ref_cast<NSDictionary>(archive->objectForKey("Root"));
    ASSERT_TRUE(root);
    // The bytes must be in photo.jpg alone; a Data entry here would let the read below succeed
    // without the side file.
    EXPECT_EQ(nullptr, root->objectForKey("Data"));

    // Nothing holds the written image any more, so this reads the side file.
    Ref<QLImageData> read =
        ref_cast<QLImageData>(QLArchiver::archiver()->readObjectFromFilePackage(*text(package.c_str())));
    ASSERT_TRUE(read);
    EXPECT_EQ("photo", read->name()->UTF8String());
    EXPECT_EQ("side-file bytes", std::string(read->data()->view()));
}

TEST(QLImageDataTest, NamesThatLeaveThePackageAreRefused)
{
    std::string directory = makeTemporaryDirectory();
    std::string package = directory + "/Unsafe.rpt";
    // An image may carry such a name in memory; it is refused only when it would become a file
    // name.
    Ref<QLImageData> escaping = image("escaping bytes", "../escape", "gif");
    std::string reason = reasonOf([&] {
        QLArchiver::archiver()->writeObjectToFilePackage(escaping.get(), *text(package.c_str()));
    });
    // The message has to name both the file and the package, so that a user can tell which picture
    // to rename.
    EXPECT_NE(std::string::npos, reason.find("\"../escape.gif\"")) << reason;
    EXPECT_NE(std::string::npos, reason.find("Unsafe.rpt")) << reason;
    // ../escape.gif seen from the package is this path, so the refusal must come before anything
    // is written.
    EXPECT_FALSE(std::filesystem::exists(directory + "/escape.gif"));

    const char* names[] = {"../secret", ".hidden", "a/b", ""};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string readPackage = directory + "/Read.rpt";
        // The same package directory serves each round: creating it again does no harm, and
        // writing replaces the archive of the round before.
        std::filesystem::create_directories(readPackage);
        // The archive is written by hand because the archiver refuses to write such names itself.
        writeFile(readPackage + "/Archive.rpt",
                  std::string("{ version = 1; Root = { Class = QLImageData; Id = 1; Name = \"") + name
                      + "\"; Type = txt; }; }");
        std::string readReason = reasonOf([&] { QLArchiver::archiver()->readObjectFromFilePackage(*text(readPackage.c_str())); });
        EXPECT_NE(std::string::npos, readReason.find("is not a plain file name")) << readReason;
        EXPECT_NE(std::string::npos, readReason.find("Read.rpt")) << readReason;
    }
}

TEST(QLImageDataTest, SideFileThatLinksOutOfThePackageIsRefused)
{
    std::string directory = makeTemporaryDirectory();
    std::string package = directory + "/Linked.rpt";
    std::filesystem::create_directories(package);
    writeFile(directory + "/secret.txt", "outside the template");
    // The link's own name is plain and only its target lies outside, so checking the name is not
    // enough; the link has to be resolved.
    std::filesystem::create_symlink(directory + "/secret.txt", package + "/leak.txt");
    writeFile(package + "/Archive.rpt", "{ version = 1; Root = { Class = QLImageData; Id = 1; Name = leak; Type = txt; }; }");
    std::string reason = reasonOf([&] { QLArchiver::archiver()->readObjectFromFilePackage(*text(package.c_str())); });
    EXPECT_NE(std::string::npos, reason.find("\"leak.txt\" in " + package + " is not a plain file name inside the package"))
        << reason;

    // A link to another file of the package is followed.
    writeFile(package + "/kept.txt", "inside the template");
    // The old link must go first, since create_symlink fails when the path already exists.
    std::filesystem::remove(package + "/leak.txt");
    // A relative target is resolved from the directory of the link, so this one stays inside the
    // package.
    std::filesystem::create_symlink("kept.txt", package + "/leak.txt");
    Ref<QLImageData> read = ref_cast<QLImageData>(QLArchiver::archiver()->readObjectFromFilePackage(*text(package.c_str())));
    ASSERT_TRUE(read);
    EXPECT_EQ("inside the template", std::string(read->data()->view()));
}

TEST(QLImageDataTest, MissingSideFileIsNamed)
{
    std::string package = makeTemporaryDirectory() + "/Missing.rpt";
    std::filesystem::create_directories(package);
    // The entry has no Data and no gone.gif is written, so the read must fail and say which file
    // it looked for and in which package.
    writeFile(package + "/Archive.rpt", "{ version = 1; Root = { Class = QLImageData; Id = 1; Name = gone; Type = gif; }; }");
    std::string reason = reasonOf([&] { QLArchiver::archiver()->readObjectFromFilePackage(*text(package.c_str())); });
    EXPECT_NE(std::string::npos, reason.find("gone.gif is missing")) << reason;
    EXPECT_NE(std::string::npos, reason.find("Missing.rpt")) << reason;
}
