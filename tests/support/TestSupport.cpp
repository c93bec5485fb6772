#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

::testing::AssertionResult raises(const std::function<void()>& callable, const std::string& name,
                                  const std::optional<std::string>& reason)
{
    try {
        callable();
    } catch (const NSException& exception) {
        if (exception.name() != name)
            return ::testing::AssertionFailure() << "raised " << exception.name() << " (" << exception.reason()
                                                 << "), expected " << name;
        if (reason && exception.reason() != *reason)
            return ::testing::AssertionFailure() << "reason \"" << exception.reason() << "\", expected \"" << *reason
                                                 << "\"";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "nothing was raised, expected " << name;
}

std::string fixturePath(const std::string& relative)
{
    return std::string(QL_TEST_SOURCE_DIR) + "/fixtures/" + relative;
}

std::string makeTemporaryDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    return pattern;
}

void PrintTo(const NSString& string, std::ostream* stream)
{
    *stream << '"' << string.UTF8String() << '"';
}

void PrintTo(const Value& value, std::ostream* stream)
{
    *stream << value.objCType() << ':';
    Ref<NSObject> boxed = value.boxedObject();
    PrintTo(boxed, stream);
}
