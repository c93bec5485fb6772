// NSBundle(Quillora): bundles by name, and resources gathered from the library folders and the
// program's own folder.
#include "engine/foundation/NSBundle+Quillora.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSProcessInfo.h"
#include "platform/foundation/NSString.h"

namespace ql {

Ref<NSBundle> bundleNamed(const NSString& name)
{
    // Bundles are tried in the order allBundles gives them, and the first match ends the search.
    for (const Ref<NSObject>& element : *NSBundle::allBundles()) {
        auto bundle = static_ref_cast<NSBundle>(element);
        // The qualifier is needed because the parameter called name hides the function. The
        // extension is already cut off, so "Charts" matches /Library/Charts.bundle and
        // "Charts.bundle" does not.
        if (ql::name(*bundle)->isEqualToString(&name))
            return bundle;
    }
    return nullptr;
}

Ref<NSString> name(const NSBundle& bundle)
{
    return bundle.bundlePath()->lastPathComponent()->stringByDeletingPathExtension();
}

Ref<NSArray> pathsForResourcesOfTypeInStandardLibraryAndAppWrapperSubdirectory(const NSString* type,
                                                                                       const NSString* subdirectory)
{
    auto folders = NSMutableArray::array();
    Ref<NSString> processName = NSProcessInfo::processInfo()->processName();
    // Held: a temporary in the loop's range would die before the loop runs.
    Ref<NSArray> libraries = NSStandardLibraryPaths();
    // With a process called Report, the library folder /Library contributes /Library/Report.
    for (const Ref<NSObject>& library : *libraries)
        folders->addObject(static_ref_cast<NSString>(library)->stringByAppendingPathComponent(*processName));
    // The program's own folder goes in as it is, without the process name.
    folders->addObject(NSBundle::mainBundle()->bundlePath());
    auto paths = NSMutableArray::array();
    for (const Ref<NSObject>& folder : *folders) {
        // A folder that yields no bundle is skipped, so it adds nothing to the result.
        Ref<NSBundle> bundle = NSBundle::bundleWithPath(*static_ref_cast<NSString>(folder));
        if (bundle)
            paths->addObjectsFromArray(*bundle->pathsForResourcesOfType(type, subdirectory));
    }
    // Sorting compares whole paths, so the order in which the folders were searched is lost and a
    // caller cannot read precedence from it.
    paths->sortUsingSelector(SEL("compare:"));
    return paths;
}

} // namespace ql
