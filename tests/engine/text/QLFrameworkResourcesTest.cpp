/*
 * Checks that the resources path is the one compiled into the tests unless QUILLORA_FRAMEWORK_PATH
 * names another framework, whose Resources folder is then used.
 */
#include "engine/text/QLFrameworkResources.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

TEST(QLFrameworkResourcesTest, BuildTreeResourcesByDefault)
{
    // A value set from outside would replace the default this test expects.
    if (std::getenv("QUILLORA_FRAMEWORK_PATH"))
        GTEST_SKIP() << "QUILLORA_FRAMEWORK_PATH is set for this run";
    Ref<NSString> path = QLFrameworkResourcesPath();
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->isEqualToString(QL_FRAMEWORK_RESOURCES));
}

TEST(QLFrameworkResourcesTest, EnvironmentNamesAnotherFramework)
{
    std::string framework = makeTemporaryDirectory();
    std::filesystem::create_directory(framework + "/Resources");
    {
        ScopedEnvironment override("QUILLORA_FRAMEWORK_PATH", framework.c_str());
        Ref<NSString> path = QLFrameworkResourcesPath();
        ASSERT_TRUE(path);
        EXPECT_TRUE(path->isEqualToString(framework + "/Resources"));
    }
    // A named framework that does not exist gives nil; the lookup does not fall back to the
    // default path.
    ScopedEnvironment missing("QUILLORA_FRAMEWORK_PATH", (framework + "/nowhere").c_str());
    EXPECT_FALSE(QLFrameworkResourcesPath());
}
