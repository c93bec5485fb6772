/*
 * Checks how user defaults are stored, read back, backed by registered values and located on disk.
 * The fixture points an environment variable at a file in a temporary directory and resets the
 * shared defaults object, so the next standardUserDefaults call loads from that file. Tests then
 * change values, call synchronize to bring memory and file together, and inspect either a newly
 * loaded object or the raw file text. The order matters: the variable and any prepared file must
 * be in place before the shared object is requested. The path test works without the fixture,
 * because it needs that variable out of the way.
 */
#include "platform/foundation/NSUserDefaults.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPropertyList.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ScopedEnvironment.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so the bytes arrive unaltered. A file that cannot be opened gives an empty
// string, not an error.
std::string fileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each test gets its own defaults file, and the process's defaults are read anew around it.
class NSUserDefaultsTest : public ::testing::Test {
protected:
    NSUserDefaultsTest()
        : _file(fs::path(makeTemporaryDirectory()) / "Config" / "Defaults.plist")
        , _variable("QUILLORA_DEFAULTS_FILE", _file.c_str())
    {
        // Runs once the variable is set, so an object loaded earlier from another file cannot leak
        // into this test.
        NSUserDefaults::resetStandardUserDefaults();
    }
    // The body runs before the members are destroyed, so the reset happens while the variable
    // still names this test's file.
    ~NSUserDefaultsTest() override { NSUserDefaults::resetStandardUserDefaults(); }

    // Must stay declared before _variable, which is initialised from it; members are built in
    // declaration order.
    fs::path _file;
    ScopedEnvironment _variable;
};

} // namespace

TEST_F(NSUserDefaultsTest, ValuesRoundTripThroughTheFile)
{
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    defaults->setObjectForKey("Landscape"_ns, "Orientation");
    defaults->setObjectForKey(NSArray::arrayWithObjects({"/opt/a.bundle"_ns, "/opt/b c.bundle"_ns}), "LoadedBundles");
    // The value contains non-ASCII characters, which the file has to carry in escaped form for the
    // ASCII check at the end to hold.
    defaults->setObjectForKey(NSDictionary::dictionaryWithKeysAndObjects({{"Name"_ns, "Zo\u00eb \u00b1"_ns}}), "Font");
    defaults->setObjectForKey(NSData::dataWithBytes(std::string_view("\x01\x02", 2)), "Bytes");
    defaults->setBoolForKey(true, "LoadingBundles");
    defaults->setIntegerForKey(-250, "DefaultFetchLimit");
    defaults->setFloatForKey(12.5f, "TextToolFontSize");

    ASSERT_TRUE(defaults->synchronize());
    // Without this reset the next call could return the same object, and the reads below would
    // test memory instead of the file. The old object stays alive through its reference and
    // supplies the expected values.
    NSUserDefaults::resetStandardUserDefaults();
    Ref<NSUserDefaults> reread = NSUserDefaults::standardUserDefaults();

    EXPECT_NE(defaults.get(), reread.get());
    EXPECT_TRUE(reread->stringForKey("Orientation")->isEqualToString("Landscape"));
    EXPECT_TRUE(ql::isEqualObjects(defaults->arrayForKey("LoadedBundles").get(), reread->arrayForKey("LoadedBundles").get()));
    EXPECT_TRUE(ql::isEqualObjects(defaults->dictionaryForKey("Font").get(), reread->dictionaryForKey("Font").get()));
    EXPECT_TRUE(ql::isEqualObjects(defaults->objectForKey("Bytes").get(), reread->objectForKey("Bytes").get()));
    EXPECT_TRUE(reread->boolForKey("LoadingBundles"));
    EXPECT_EQ(-250, reread->integerForKey("DefaultFetchLimit"));
    EXPECT_FLOAT_EQ(12.5f, reread->floatForKey("TextToolFontSize"));
    // Asking for a string where an array is stored gives null, not a text form of the array.
    // Missing keys give null or zero.
    EXPECT_FALSE(reread->stringForKey("LoadedBundles"));
    EXPECT_FALSE(reread->objectForKey("Missing"));
    EXPECT_EQ(0, reread->integerForKey("Missing"));
    // The file is a property list in plain ASCII.
    std::string text = fileText(_file);
    EXPECT_TRUE(ref_cast<NSDictionary>(ql::propertyListFromString(*NSString::stringWithUTF8String(text))));
    // The cast is needed where char is signed: a byte such as 0xC3 would be negative there and
    // pass the test for being below 0x80.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

TEST_F(NSUserDefaultsTest, RegisteredDefaultsAnswerForAbsentKeys)
{
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    // The font size is registered as text, so floatForKey has to parse "12.000000" to return 12.
    defaults->registerDefaults(*NSDictionary::dictionaryWithKeysAndObjects(
        {{"NSPaperType"_ns, "Letter"_ns}, {"TextToolFontSize"_ns, "12.000000"_ns}}));
    defaults->setObjectForKey("A4"_ns, "NSPaperType");

    EXPECT_TRUE(defaults->stringForKey("NSPaperType")->isEqualToString("A4"));
    EXPECT_FLOAT_EQ(12, defaults->floatForKey("TextToolFontSize"));
    // Removing the stored value uncovers the registered one instead of leaving the key empty.
    defaults->removeObjectForKey("NSPaperType");
    EXPECT_TRUE(defaults->stringForKey("NSPaperType")->isEqualToString("Letter"));
    // Registered values stay in memory.
    ASSERT_TRUE(defaults->synchronize());
    // With the only stored value removed, the file holds an empty dictionary even though two
    // registered values still answer.
    EXPECT_EQ(std::string("{}\n"), fileText(_file));
}

TEST_F(NSUserDefaultsTest, BooleansReadAsThePlatformReadsThem)
{
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    struct Row {
        const char* stored;
        bool expected;
    };
    const Row rows[] = {{"YES", true}, {"yes", true}, {"1", true}, {"NO", false}, {"0", false}, {"", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        defaults->setObjectForKey(NSString::stringWithUTF8String(row.stored), "Flag");
        EXPECT_EQ(row.expected, defaults->boolForKey("Flag"));
    }
    // A boolean is stored as the text "YES" or "NO", so it can be read back as a string too.
    defaults->setBoolForKey(false, "Flag");
    EXPECT_TRUE(defaults->stringForKey("Flag")->isEqualToString("NO"));
}

TEST_F(NSUserDefaultsTest, CorruptFileIsLoggedAndTreatedAsEmpty)
{
    // The first text breaks off inside a list; the second is a well-formed list, but the top level
    // has to be a dictionary.
    for (const char* corrupt : {"{ Orientation = Landscape; LoadedBundles = (a, ", "(not, a, dictionary)",
                                "\xff\xfe\x00{"}) {
        SCOPED_TRACE(corrupt);
        fs::create_directories(_file.parent_path());
        std::ofstream(_file, std::ios::binary) << corrupt;
        // The reset follows the write so that the next request loads this row's file. Log capture
        // starts before that request, since loading is what reports the problem.
        NSUserDefaults::resetStandardUserDefaults();
        NSLogCapture log;

        Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();

        // The first text has a complete Orientation entry before the break, yet nothing is
        // salvaged from a file that fails to parse.
        EXPECT_FALSE(defaults->objectForKey("Orientation"));
        EXPECT_TRUE(log.contains(_file.string() + ": ")) << log.text();
        defaults->setObjectForKey("Portrait"_ns, "Orientation");
        ASSERT_TRUE(defaults->synchronize());
        // Saving replaces the damaged contents entirely, leaving just the new entry.
        EXPECT_EQ(std::string("{\n    Orientation = Portrait;\n}\n"), fileText(_file));
    }
}

TEST_F(NSUserDefaultsTest, SynchronizeWithoutChangesReadsTheFileAgain)
{
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    // Loads the defaults while no file exists yet, so the value found later can only come from
    // synchronize.
    EXPECT_FALSE(defaults->objectForKey("Orientation"));
    fs::create_directories(_file.parent_path());
    std::ofstream(_file, std::ios::binary) << "{ Orientation = Landscape; }";

    // With no pending changes, synchronize must take in the file written by someone else and not
    // overwrite it with the empty values in memory.
    ASSERT_TRUE(defaults->synchronize());

    EXPECT_TRUE(defaults->stringForKey("Orientation")->isEqualToString("Landscape"));
}

TEST(NSUserDefaultsPathTest, FileLivesUnderTheConfigurationFolder)
{
    ScopedEnvironment noOverride("QUILLORA_DEFAULTS_FILE", nullptr);
    ScopedEnvironment home("HOME", "/home/reporter");
    {
        // The inner block limits this setting to a single check, so it is gone before the next one
        // is made.
        ScopedEnvironment configuration("XDG_CONFIG_HOME", "/etc/xdg-user");
        EXPECT_EQ("/etc/xdg-user/Quillora/Defaults.plist", NSUserDefaults::defaultsFilePath());
    }
    {
        // A relative folder is ignored, because the result would depend on the current directory;
        // the path falls back to .config under HOME, just as when the variable is unset.
        ScopedEnvironment relative("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ("/home/reporter/.config/Quillora/Defaults.plist", NSUserDefaults::defaultsFilePath());
    }
    ScopedEnvironment unset("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ("/home/reporter/.config/Quillora/Defaults.plist", NSUserDefaults::defaultsFilePath());
}
