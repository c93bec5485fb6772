/*
 * Checks the process-information object against facts the tests control: a variable they set, the
 * name of the test binary, and a thousand generated strings held against one another.
 */
#include "platform/foundation/NSProcessInfo.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <set>
#include <string>

TEST(NSProcessInfoTest, GloballyUniqueStringsDifferOnEveryCall)
{
    Ref<NSProcessInfo> info = NSProcessInfo::processInfo();
    std::set<std::string> seen;
    for (int call = 0; call < 1000; ++call) {
        std::string unique = info->globallyUniqueString()->UTF8String();
        EXPECT_EQ(std::string::npos, unique.find('/')) << unique;
        seen.insert(unique);
    }
    EXPECT_EQ(1000u, seen.size());
}

TEST(NSProcessInfoTest, EnvironmentIsTheProcessEnvironment)
{
    setenv("QUILLORA_PROCESS_INFO_TEST", "a=b", 1);

    // Fetched while the variable is set but read after unsetenv, so the dictionary has to hold its
    // own copy. The value contains '=' itself: just the first '=' of an entry ends the name.
    Ref<NSDictionary> environment = NSProcessInfo::processInfo()->environment();

    unsetenv("QUILLORA_PROCESS_INFO_TEST");
    EXPECT_TRUE(ql::isEqualObjects("a=b"_ns.get(), environment->objectForKey("QUILLORA_PROCESS_INFO_TEST").get()));
}

TEST(NSProcessInfoTest, NameAndArgumentsComeFromTheCommandLine)
{
    Ref<NSProcessInfo> info = NSProcessInfo::processInfo();

    EXPECT_TRUE(info->processName()->isEqualToString("test_platform_foundation"));
    // Stops the test on an empty array, since the next line reads index 0. That argument may carry
    // a directory, hence the suffix check.
    ASSERT_GE(info->arguments()->count(), 1u);
    EXPECT_TRUE(static_ref_cast<NSString>(info->arguments()->objectAtIndex(0))->hasSuffix("test_platform_foundation"));
}
