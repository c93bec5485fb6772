/*
 * Exercises bundles on real directories: object identity, resource lookup, the info dictionary and
 * code loading. The fixture writes a small bundle into a temporary folder, with files outside it
 * that lookups must not reach, and its tests query that bundle or put others beside it. Refusals
 * show in the answer (null, NO or an empty list) and, where the reason matters, in the text held
 * by NSLogCapture, which has to exist before the failing call. The main bundle has its own test
 * because it comes from the running program.
 */
#include "platform/foundation/NSBundle.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSProcessInfo.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestText.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Casts each element to NSString, so the array must hold nothing but strings.
std::vector<std::string> strings(const NSArray& array)
{
    std::vector<std::string> result;
    for (const Ref<NSObject>& object : array)
        result.push_back(static_ref_cast<NSString>(object)->UTF8String());
    return result;
}

// A bundle with resources, beside a folder whose files no resource name may reach.
class NSBundleTest : public ::testing::Test {
protected:
    // Runs before each fixture test. Bundles are one object per directory, so a folder made for
    // each test keeps their bundles apart.
    void SetUp() override
    {
        _root = makeTemporaryDirectory();
        _bundlePath = fs::path(_root) / "Charts.bundle";
        writeFile(_bundlePath / "Resources" / "pie.tiff", "pie");
        writeFile(_bundlePath / "Resources" / "bar.tiff", "bar");
        writeFile(_bundlePath / "Resources" / "bar.eps", "bar");
        // Has the right extension, but its leading dot must keep it out of lists and lookups.
        writeFile(_bundlePath / "Resources" / ".hidden.tiff", "hidden");
        writeFile(_bundlePath / "Resources" / "Galleries" / "Sales.rpt", "sales");
        // Lies at the top of the bundle, not in Resources. The unquoted 3 is read as a string.
        writeFile(_bundlePath / "Info.plist", "{ NSPrincipalClass = NSString; Version = 3; }");
        // Two levels above Resources, so "../../secret.txt" would lead here if names were simply
        // joined to the folder.
        writeFile(fs::path(_root) / "secret.txt", "secret");
        writeFile(fs::path(_root) / "Outside" / "secret.txt", "secret");
        _bundle = NSBundle::bundleWithPath(*text(_bundlePath.string()));
        // A fatal failure in SetUp keeps the test body from running with a null bundle.
        ASSERT_TRUE(_bundle);
    }

    std::string resource(const std::string& relative) const
    {
        return (_bundlePath / "Resources" / relative).string();
    }

    std::string _root;
    fs::path _bundlePath;
    Ref<NSBundle> _bundle;
};

} // namespace

TEST_F(NSBundleTest, BundleWithPathIsOneObjectPerDirectory)
{
    // A trailing slash, or a detour through "Resources/..", names the same directory, so the path
    // has to be normalised before the existing bundle is looked up.
    EXPECT_EQ(_bundle.get(), NSBundle::bundleWithPath(*text(_bundlePath.string() + "/")).get());
    EXPECT_EQ(_bundle.get(), NSBundle::bundleWithPath(*text(_bundlePath.string() + "/Resources/..")).get());
    EXPECT_FALSE(NSBundle::bundleWithPath(*text(_root + "/Missing.bundle")));
    // An existing path is not enough: a plain file is no bundle.
    EXPECT_FALSE(NSBundle::bundleWithPath(*text(_root + "/secret.txt")));
    EXPECT_FALSE(NSBundle::bundleWithPath(*text("")));
    EXPECT_TRUE(NSBundle::allBundles()->containsObject(_bundle.get()));
    EXPECT_TRUE(_bundle->bundlePath()->isEqualToString(_bundlePath.string()));
}

TEST_F(NSBundleTest, FindsResourcesByNameAndType)
{
    EXPECT_TRUE(_bundle->resourcePath()->isEqualToString((_bundlePath / "Resources").string()));
    EXPECT_TRUE(_bundle->pathForResource(*"pie"_ns, "tiff"_ns.get())->isEqualToString(resource("pie.tiff")));
    // With a null type the name must carry its own extension.
    EXPECT_TRUE(_bundle->pathForResource(*"bar.eps"_ns, nullptr)->isEqualToString(resource("bar.eps")));
    EXPECT_TRUE(_bundle->pathForResource(*"Sales"_ns, "rpt"_ns.get(), "Galleries"_ns.get())
                    ->isEqualToString(resource("Galleries/Sales.rpt")));
    // A folder counts as a resource too.
    EXPECT_TRUE(_bundle->pathForResource(*"Galleries"_ns, nullptr));
    EXPECT_FALSE(_bundle->pathForResource(*"pie"_ns, "eps"_ns.get()));
    // The file exists, but only in Galleries: a search without a directory does not descend into
    // subfolders.
    EXPECT_FALSE(_bundle->pathForResource(*"Sales"_ns, "rpt"_ns.get()));
}

TEST_F(NSBundleTest, ListsResourcesOfATypeSorted)
{
    // SetUp writes pie before bar, so the order expected here has to come from sorting by name.
    // The list also leaves out bar.eps and the hidden file.
    EXPECT_EQ((std::vector<std::string> {resource("bar.tiff"), resource("pie.tiff")}),
              strings(*_bundle->pathsForResourcesOfType("tiff"_ns.get(), nullptr)));
    EXPECT_EQ((std::vector<std::string> {resource("Galleries/Sales.rpt")}),
              strings(*_bundle->pathsForResourcesOfType("rpt"_ns.get(), "Galleries"_ns.get())));
    // A directory that cannot be used gives an empty array rather than null, so callers may use
    // the result directly.
    EXPECT_EQ(0u, _bundle->pathsForResourcesOfType("tiff"_ns.get(), "Missing"_ns.get())->count());
    // From Resources, "../.." is the temporary root, which does hold a .txt file; the count of 0
    // therefore shows a refusal, not a lack of matches.
    EXPECT_EQ(0u, _bundle->pathsForResourcesOfType("txt"_ns.get(), "../.."_ns.get())->count());
}

TEST_F(NSBundleTest, NamesThatLeaveTheBundleAreNotFound)
{
    struct Row {
        const char* name;
        const char* type;
        const char* directory;
    };
    // Several rows would hit an existing file if the parts were just joined. A slash in the name
    // is refused even when the target lies inside the bundle, as with "Galleries/Sales": the
    // folder belongs in the directory argument, with no slash before or after it.
    const Row rows[] = {
        {"../../secret", "txt", nullptr},
        {"../../secret.txt", nullptr, nullptr},
        {"secret", "txt", "../.."},
        {"secret", "txt", "../../Outside"},
        {"secret", "txt/../../../secret", nullptr},
        {"..", nullptr, nullptr},
        {"Galleries/Sales", "rpt", nullptr},
        {".hidden", "tiff", nullptr},
        {"", "tiff", nullptr},
        {"Sales", "rpt", "Galleries/"},
        {"Sales", "rpt", "/Galleries"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " / " + (row.type ? row.type : "nil") + " / "
                     + (row.directory ? row.directory : "nil"));
        // Kept in locals so that the raw pointers passed below stay valid during the call. Null
        // stays null, which differs from an empty string.
        Ref<NSString> type = row.type ? text(row.type) : nullptr;
        Ref<NSString> directory = row.directory ? text(row.directory) : nullptr;
        EXPECT_FALSE(_bundle->pathForResource(*text(row.name), type.get(), directory.get()));
    }
}

TEST_F(NSBundleTest, ResourcePathIsTheBundleWithoutAResourcesFolder)
{
    fs::path plain = fs::path(_root) / "Plain.bundle";
    // The file lies directly in the bundle, which therefore serves as its own resource folder.
    writeFile(plain / "logo.tiff", "logo");

    Ref<NSBundle> bundle = NSBundle::bundleWithPath(*text(plain.string()));

    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->resourcePath()->isEqualToString(plain.string()));
    EXPECT_TRUE(bundle->pathForResource(*"logo"_ns, "tiff"_ns.get()));
    // Without an Info.plist the dictionary is empty, not null.
    EXPECT_EQ(0u, bundle->infoDictionary()->count());
}

TEST_F(NSBundleTest, InfoDictionaryNamesThePrincipalClass)
{
    Ref<NSDictionary> info = _bundle->infoDictionary();

    EXPECT_TRUE(ql::isEqualObjects("3"_ns.get(), info->objectForKey("Version").get()));
    // The bundle has no code: loading fails, so no class is answered.
    NSLogCapture log;
    // NSString exists in the program, so null here comes from the failed load and not from an
    // unknown class name.
    EXPECT_EQ(nullptr, _bundle->principalClass());
    EXPECT_FALSE(_bundle->isLoaded());
    // With no NSExecutable entry the file name is derived from the bundle's own: Charts.bundle
    // gives Charts.so.
    EXPECT_TRUE(log.contains("has no executable Charts.so"));
}

TEST_F(NSBundleTest, BrokenInfoPlistIsLoggedAndEmpty)
{
    fs::path broken = fs::path(_root) / "Broken.bundle";
    // The text stops after the equals sign, which makes the parse fail. The bundle itself is still
    // created, with an empty dictionary.
    writeFile(broken / "Info.plist", "{ NSExecutable = ");
    NSLogCapture log;

    Ref<NSBundle> bundle = NSBundle::bundleWithPath(*text(broken.string()));

    ASSERT_TRUE(bundle);
    EXPECT_EQ(0u, bundle->infoDictionary()->count());
    EXPECT_TRUE(log.contains((broken / "Info.plist").string() + ": Property list parse error"));
}

TEST_F(NSBundleTest, CodeIsLoadedFromInsideTheBundleOnly)
{
    fs::path escaping = fs::path(_root) / "Escaping.bundle";
    // No such file is written: the name alone, by leading out of the folder, is enough for the
    // refusal.
    writeFile(escaping / "Info.plist", "{ NSExecutable = \"../evil.so\"; }");
    fs::path linked = fs::path(_root) / "Linked.bundle";
    writeFile(fs::path(_root) / "Linked.so", "not code");
    fs::create_directories(linked);
    // Here the name is plain and matches the bundle, but the link leads outside, so the check has
    // to follow the link to the real file.
    fs::create_symlink(fs::path(_root) / "Linked.so", linked / "Linked.so");
    fs::path garbage = fs::path(_root) / "Garbage.bundle";
    // Inside the bundle and rightly named, but not a shared object, so this one passes the path
    // rules and fails in the loader.
    writeFile(garbage / "Garbage.so", "not code");
    NSLogCapture log;

    EXPECT_FALSE(NSBundle::bundleWithPath(*text(escaping.string()))->load());
    EXPECT_FALSE(NSBundle::bundleWithPath(*text(linked.string()))->load());
    EXPECT_FALSE(NSBundle::bundleWithPath(*text(garbage.string()))->classNamed(*"NSString"_ns));

    EXPECT_TRUE(log.contains("the executable name \"../evil.so\" is not a file name inside the bundle"));
    EXPECT_TRUE(log.contains("the executable Linked.so lies outside the bundle"));
    EXPECT_TRUE(log.contains("Garbage.bundle cannot be loaded"));
}

TEST_F(NSBundleTest, LoadsASharedObjectOnce)
{
    std::string library;
    // Any of these will do; the last one that exists is used.
    for (const char* candidate : {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1",
                                  "/lib/aarch64-linux-gnu/libz.so.1", "/usr/lib/aarch64-linux-gnu/libz.so.1"})
        if (fs::exists(candidate))
            library = candidate;
    if (library.empty())
        GTEST_SKIP() << "no zlib shared object to load";
    fs::path code = fs::path(_root) / "Code.bundle";
    fs::create_directories(code);
    // copy_file follows symbolic links, so the bundle receives a real file and not a link that
    // leads out of it.
    fs::copy_file(library, code / "Code.so");
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(*text(code.string()));

    EXPECT_TRUE(bundle->load());
    EXPECT_TRUE(bundle->isLoaded());
    // A second call also answers YES, as the code is already loaded.
    EXPECT_TRUE(bundle->load());
    // The copied library defines no such class: once loading has succeeded, classNamed also finds
    // classes from the rest of the program.
    EXPECT_EQ(NSString::staticClass(), bundle->classNamed(*"NSString"_ns));
}

TEST(NSBundleMainTest, MainBundleIsTheProgramFolder)
{
    Ref<NSBundle> main = NSBundle::mainBundle();

    ASSERT_TRUE(main);
    // Counts as loaded without a call to load(), since its code is the running program.
    EXPECT_TRUE(main->isLoaded());
    EXPECT_EQ(main.get(), NSBundle::mainBundle().get());
    Ref<NSString> program = NSProcessInfo::processInfo()->processName();
    // The bundle path is the folder that holds the executable, so joining the process name to it
    // must give a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::path(main->bundlePath()->UTF8String()) / program->UTF8String()));
    EXPECT_EQ(NSString::staticClass(), main->classNamed(*"NSString"_ns));
    EXPECT_EQ(0u, NSStandardLibraryPaths()->count());
}
