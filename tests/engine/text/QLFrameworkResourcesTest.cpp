#include "engine/text/QLFrameworkResources.h"

#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets QUILLORA_FRAMEWORK_PATH for one test and restores it afterwards.
class FrameworkPathOverride {
public:
    explicit FrameworkPathOverride(const std::string& path)
    {
        if (const char* previous = std::getenv("QUILLORA_FRAMEWORK_PATH"))
            _previous = previous;
        setenv("QUILLORA_FRAMEWORK_PATH", path.c_str(), 1);
    }
    ~FrameworkPathOverride()
    {
        if (_previous)
            setenv("QUILLORA_FRAMEWORK_PATH", _previous->c_str(), 1);
        else
            unsetenv("QUILLORA_FRAMEWORK_PATH");
    }
    FrameworkPathOverride(const FrameworkPathOverride&) = delete;
    FrameworkPathOverride& operator=(const FrameworkPathOverride&) = delete;

private:
    std::optional<std::string> _previous;
};

} // namespace

TEST(QLFrameworkResourcesTest, BuildTreeResourcesByDefault)
{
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
        FrameworkPathOverride override(framework);
        Ref<NSString> path = QLFrameworkResourcesPath();
        ASSERT_TRUE(path);
        EXPECT_TRUE(path->isEqualToString(framework + "/Resources"));
    }
    FrameworkPathOverride missing(framework + "/nowhere");
    EXPECT_FALSE(QLFrameworkResourcesPath());
}
