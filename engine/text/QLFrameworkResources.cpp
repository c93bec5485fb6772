/*
 * Looks the folder up afresh at each call, and answers nil when the framework bundle itself is
 * absent.
 */
#include "engine/text/QLFrameworkResources.h"

#include "engine/foundation/QLFrameworkBundle.h"

#include <filesystem>
#include <system_error>

Ref<NSString> QLFrameworkResourcesPath()
{
    Ref<NSBundle> framework = QLFrameworkBundleIfPresent();
    if (!framework)
        return nullptr;
    Ref<NSString> resources = framework->bundlePath()->stringByAppendingPathComponent("Resources");
    // With an error code, a failed check counts as false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_directory(resources->UTF8String(), error))
        return nullptr;
    return resources;
}
