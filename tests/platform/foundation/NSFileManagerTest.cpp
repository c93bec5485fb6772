/*
 * Runs NSFileManager against real files below a temporary directory and checks the outcome, often
 * through std::filesystem so that the manager is not its own witness. Operations that cannot be
 * done report false or null instead of raising. The fixture supplies the root directory and the
 * default manager, and the two helpers convert between paths, NSString and std::string.
 */
#include "platform/foundation/NSFileManager.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

Ref<NSString> text(const fs::path& path)
{
    return NSString::stringWithUTF8String(path.string());
}

std::vector<std::string> names(const NSArray& array)
{
    std::vector<std::string> result;
    for (const Ref<NSObject>& object : array)
        result.push_back(static_ref_cast<NSString>(object)->UTF8String());
    return result;
}

// GoogleTest builds a fresh fixture object for each test, so makeTemporaryDirectory runs again
// every time and tests do not share a _root member.
class NSFileManagerTest : public ::testing::Test {
protected:
    fs::path _root = makeTemporaryDirectory();
    Ref<NSFileManager> _manager = NSFileManager::defaultManager();
};

} // namespace

TEST_F(NSFileManagerTest, CreatesDirectoriesAndListsThemSorted)
{
    fs::path package = _root / "Sales.rpt";

    // Without the second argument the parent must already exist, and "a" does not yet. Creating a
    // directory that is already there fails as well. Passing true creates the missing parents.
    EXPECT_FALSE(_manager->createDirectoryAtPath(*text(_root / "a" / "b")));
    EXPECT_TRUE(_manager->createDirectoryAtPath(*text(package)));
    EXPECT_FALSE(_manager->createDirectoryAtPath(*text(package)));
    EXPECT_TRUE(_manager->createDirectoryAtPath(*text(_root / "a" / "b"), true));
    // The files are written out of order, so a listing in order of creation would not match the
    // sorted one expected below.
    writeFile(package / "logo.tiff", "tiff");
    writeFile(package / "Archive.rpt", "{}");
    writeFile(package / "CVS", "");

    EXPECT_EQ((std::vector<std::string> {"Archive.rpt", "CVS", "logo.tiff"}),
              names(*_manager->contentsOfDirectoryAtPath(*text(package))));
    // A missing directory gives null, which callers can tell apart from the empty array of an
    // empty directory.
    EXPECT_FALSE(_manager->contentsOfDirectoryAtPath(*text(_root / "missing")));
    bool isDirectory = false;
    EXPECT_TRUE(_manager->fileExistsAtPath(*text(package), &isDirectory));
    EXPECT_TRUE(isDirectory);
    // isDirectory is still true from the previous call, so the check after this one shows that it
    // is written for plain files too. The out parameter may also be left out, as in the last call.
    EXPECT_TRUE(_manager->fileExistsAtPath(*text(package / "logo.tiff"), &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_FALSE(_manager->fileExistsAtPath(*text(package / "missing")));
}

TEST_F(NSFileManagerTest, CopiesMovesAndRemovesTrees)
{
    fs::path package = _root / "Sales.rpt";
    fs::create_directories(package / "Embedded.rpt");
    writeFile(package / "Embedded.rpt" / "Archive.rpt", "{ Root = x; }");
    fs::path copy = _root / "Copy.rpt";
    fs::path moved = _root / "Moved.rpt";

    // The copy is recursive and takes the nested package along. A second copy to the same
    // destination is refused, not merged or overwritten.
    EXPECT_TRUE(_manager->copyPath(*text(package), *text(copy)));
    EXPECT_FALSE(_manager->copyPath(*text(package), *text(copy)));
    EXPECT_TRUE(fs::is_regular_file(copy / "Embedded.rpt" / "Archive.rpt"));
    // After the move the old name is gone, and moving another tree onto the new name fails without
    // touching the source, as the last check of the test confirms.
    EXPECT_TRUE(_manager->movePath(*text(copy), *text(moved)));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(_manager->movePath(*text(package), *text(moved)));
    EXPECT_TRUE(_manager->removeFileAtPath(*text(moved)));
    EXPECT_FALSE(fs::exists(moved));
    // Removing something that no longer exists reports false, so callers cannot treat removal as
    // idempotent without checking first.
    EXPECT_FALSE(_manager->removeFileAtPath(*text(moved)));
    EXPECT_FALSE(_manager->copyPath(*text(_root / "missing"), *text(copy)));
    EXPECT_TRUE(fs::is_directory(package / "Embedded.rpt"));
}

TEST_F(NSFileManagerTest, RemovingALinkKeepsItsTarget)
{
    fs::path target = _root / "kept";
    fs::create_directories(target);
    writeFile(target / "file", "data");
    // The link points to a directory with contents: a recursive removal that followed it would
    // delete the target's file. Only the link itself may go.
    fs::create_directory_symlink(target, _root / "link");

    EXPECT_TRUE(_manager->removeFileAtPath(*text(_root / "link")));

    EXPECT_TRUE(fs::exists(target / "file"));
}

TEST_F(NSFileManagerTest, AttributesDescribeTheFile)
{
    writeFile(_root / "five", "12345");

    Ref<NSDictionary> attributes = _manager->fileAttributesAtPath(*text(_root / "five"));

    // The lookups below dereference attributes, so the test stops here if there are none.
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(ql::isEqualObjects(NSString::stringWithUTF8String(NSFileTypeRegular).get(),
                               attributes->objectForKey(NSFileType).get()));
    // The size is counted in bytes: "12345" gives 5.
    EXPECT_EQ(5, ref_cast<NSNumber>(attributes->objectForKey(NSFileSize))->intValue());
    EXPECT_TRUE(attributes->objectForKey(NSFileModificationDate));
    EXPECT_TRUE(ql::isEqualObjects(NSString::stringWithUTF8String(NSFileTypeDirectory).get(),
                               _manager->fileAttributesAtPath(*text(_root))->objectForKey(NSFileType).get()));
    // A missing path gives null, not an empty dictionary.
    EXPECT_FALSE(_manager->fileAttributesAtPath(*text(_root / "missing")));
}
