#include "engine/text/QLFrameworkResources.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

Ref<NSString> QLFrameworkResourcesPath()
{
    std::string path = QL_FRAMEWORK_RESOURCES;
    const char* framework = std::getenv("QUILLORA_FRAMEWORK_PATH");
    if (framework && *framework)
        path = std::string(framework) + "/Resources";
    std::error_code error;
    if (!std::filesystem::is_directory(path, error))
        return nullptr;
    return NSString::stringWithUTF8String(path);
}
