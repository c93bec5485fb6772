#include "engine/foundation/QLFrameworkBundle.h"

#include "platform/foundation/NSException.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

namespace {

// The framework sits at a fixed place relative to the engine library, in the build tree as in an
// install (wherever the install was moved), so an installed engine never reaches back into the
// tree it was built in.
const std::string& frameworkBesideLibrary()
{
    static const std::string path = [] {
        Dl_info info {};
        std::filesystem::path library;
        if (dladdr(reinterpret_cast<void*>(&QLFrameworkPath), &info) && info.dli_fname)
            library = std::filesystem::absolute(info.dli_fname);
        return (library.parent_path() / QL_FRAMEWORK_FROM_LIBRARY).lexically_normal().string();
    }();
    return path;
}

} // namespace

Ref<NSString> QLFrameworkPath()
{
    const char* framework = std::getenv("QUILLORA_FRAMEWORK_PATH");
    if (framework && *framework)
        return NSString::stringWithUTF8String(framework);
    return NSString::stringWithUTF8String(frameworkBesideLibrary());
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
