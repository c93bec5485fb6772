/*
 * Checks which print command is chosen and which arguments it is given. The environment variable
 * wins over the user default, and "lp" is left when neither is set.
 */
#include "platform/kit/back/PrintSpooler.h"

#include "tests/platform/kit/KitTestSupport.h"
#include "tests/support/TestSupport.h"

#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserDefaults.h"

#include <filesystem>

TEST(PrintSpoolerTest, CommandComesFromTheEnvironmentThenTheDefaults)
{
    // Defaults of the test's own, never the user's.
    std::string folder = makeTemporaryDirectory();
    std::string file = folder + "/Defaults.plist";
    ScopedEnvironment defaultsFile("QUILLORA_DEFAULTS_FILE", file.c_str());
    // Forces the defaults to be made anew now that the variable names the test's file.
    NSUserDefaults::resetStandardUserDefaults();
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    {
        // A null value stands for an unset variable, so the lookup falls through to the defaults.
        ScopedEnvironment command("QUILLORA_LP", nullptr);
        defaults->removeObjectForKey("QLPrintCommand");
        EXPECT_EQ("lp", ql::printCommand());
        defaults->setObjectForKey("/opt/spool/lpr-wrapper"_ns, "QLPrintCommand");
        EXPECT_EQ("/opt/spool/lpr-wrapper", ql::printCommand());
        ScopedEnvironment override("QUILLORA_LP", "/usr/local/bin/fake-lp");
        EXPECT_EQ("/usr/local/bin/fake-lp", ql::printCommand());
    }
    // Lets go of the defaults read from the temporary file before its folder is deleted.
    NSUserDefaults::resetStandardUserDefaults();
    std::filesystem::remove_all(folder);
}

// An empty destination leaves out -d, and a count of 0 or 1 leaves out -n. Each value is an
// argument of its own, and 5000 copies are cut to 999.
TEST(PrintSpoolerTest, ArgumentsNameTheDestinationAndCopies)
{
    using Arguments = std::vector<std::string>;
    EXPECT_EQ(Arguments {}, ql::printCommandArguments("", 1));
    EXPECT_EQ((Arguments {"-d", "Office"}), ql::printCommandArguments("Office", 0));
    EXPECT_EQ((Arguments {"-n", "2"}), ql::printCommandArguments("", 2));
    // A destination that looks like an option stays the value of -d.
    EXPECT_EQ((Arguments {"-d", "-x; rm -rf /", "-n", "999"}), ql::printCommandArguments("-x; rm -rf /", 5000));
}
