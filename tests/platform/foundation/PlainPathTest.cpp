/*
 * Checks which strings count as one plain path component, and that looking a name up in a folder
 * yields a resolved path when the target lies inside that folder and nothing when it lies outside.
 * The first test runs one table through both the std::string_view and the NSString overload. The
 * second builds a real directory with symbolic links, because the answer depends on where a link
 * leads and not just on how the name is spelled.
 */
#include "platform/foundation/PlainPath.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(PlainPathTest, OnePlainComponent)
{
    struct Row {
        const char* name;
        bool plain;
    };
    const Row rows[] = {
        {"logo.tiff", true}, {"Embedded.rpt", true}, {"a.b.c", true}, {"a..b", false}, {"", false},
        {".hidden", false},  {"..", false},          {".", false},    {"../x", false}, {"a/b", false},
        {"x/", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.plain, ql::isPlainPathComponent(std::string_view(row.name)));
        EXPECT_EQ(row.plain, ql::isPlainPathComponent(*NSString::stringWithUTF8String(row.name)));
    }
    // The length is given explicitly because a view made from the bare literal would end at the
    // NUL and test only "a".
    EXPECT_FALSE(ql::isPlainPathComponent(std::string_view("a\0b", 3)));
    EXPECT_FALSE(ql::isPlainPathComponent(*NSString::stringWithCharacters(std::u16string(u"a\0b", 3))));
}

TEST(PlainPathTest, NamesResolveInsideTheirFolder)
{
    fs::path root = makeTemporaryDirectory();
    fs::path folder = root / "Package";
    fs::create_directory(folder);
    std::ofstream(root / "secret") << "outside";
    std::ofstream(folder / "inside") << "inside";
    fs::create_symlink(root / "secret", folder / "out");
    fs::create_symlink("inside", folder / "in");
    fs::create_symlink(root, folder / "parent");
    // Lookups return resolved paths, so the expected ones start from the canonical folder; the
    // temporary directory may itself lie behind a link.
    std::string resolvedFolder = fs::canonical(folder).string();

    auto lookUp = [&](const char* name) { return ql::pathForNameInFolder(*NSString::stringWithUTF8String(name), folder.string()); };
    EXPECT_EQ(resolvedFolder + "/inside", lookUp("inside"));
    EXPECT_EQ(resolvedFolder + "/inside", lookUp("in"));
    EXPECT_EQ(resolvedFolder + "/missing", lookUp("missing"));
    EXPECT_FALSE(lookUp("out"));
    EXPECT_FALSE(lookUp("parent"));
    EXPECT_FALSE(lookUp("../secret"));

    // A folder reached through a link counts as itself.
    fs::create_directory_symlink(folder, root / "Alias");
    EXPECT_EQ(resolvedFolder + "/inside", ql::resolvedPathInsideFolder((root / "Alias" / "in").string(), folder.string()));
    EXPECT_FALSE(ql::resolvedPathInsideFolder((root / "Alias" / "parent" / "secret").string(), (root / "Alias").string()));
    // "PackageTwo" begins with "Package", so comparing the bare text prefix without a separator
    // would wrongly accept this sibling.
    EXPECT_FALSE(ql::resolvedPathInsideFolder((root / "PackageTwo" / "x").string(), folder.string()));
}
