/*
 * Works out the path of the framework folder and opens it as a bundle. Each function builds on the
 * one before, and only the last turns a missing bundle into an exception. The path is worked out
 * on each call, so a changed environment variable counts from the next call on.
 */
#include "engine/foundation/QLFrameworkBundle.h"

#include "platform/foundation/NSException.h"

#include <cstdlib>
#include <filesystem>

Ref<NSString> QLFrameworkPath()
{
    const char* framework = std::getenv("QUILLORA_FRAMEWORK_PATH");
    // An empty variable counts as unset.
    if (framework && *framework)
        return NSString::stringWithUTF8String(framework);
    // The build defines where the resources folder is; the bundle is the folder holding it.
    return NSString::stringWithUTF8String(std::filesystem::path(QL_FRAMEWORK_RESOURCES).parent_path().string());
}

Ref<NSBundle> QLFrameworkBundleIfPresent()
{
    return NSBundle::bundleWithPath(*QLFrameworkPath());
}

Ref<NSBundle> _QLFrameworkBundle()
{
    Ref<NSBundle> bundle = QLFrameworkBundleIfPresent();
    if (!bundle)
        NSException::raiseFormat(NSGenericException,
                                 "Couldn't find the Quillora.framework directory.  It must be at %@, or the "
                                 "environment variable QUILLORA_FRAMEWORK_PATH must name it",
                                 QLFrameworkPath());
    return bundle;
}
