// NSBundle(Quillora): bundles by name, and resources gathered from the library folders and the
// program's own folder.
#include "platform/foundation/NSBundle.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSProcessInfo.h"
#include "platform/foundation/NSString.h"

Ref<NSBundle> NSBundle::bundleNamed(const NSString& name)
{
    for (const Ref<NSObject>& element : *allBundles()) {
        auto bundle = static_ref_cast<NSBundle>(element);
        if (bundle->name()->isEqualToString(&name))
            return bundle;
    }
    return nullptr;
}

Ref<NSString> NSBundle::name() const
{
    return _path->lastPathComponent()->stringByDeletingPathExtension();
}

Ref<NSArray> NSBundle::pathsForResourcesOfTypeInStandardLibraryAndAppWrapperSubdirectory(const NSString* type,
                                                                                       const NSString* subdirectory)
{
    auto folders = NSMutableArray::array();
    Ref<NSString> processName = NSProcessInfo::processInfo()->processName();
    // Held: a temporary in the loop's range would die before the loop runs.
    Ref<NSArray> libraries = NSStandardLibraryPaths();
    for (const Ref<NSObject>& library : *libraries)
        folders->addObject(static_ref_cast<NSString>(library)->stringByAppendingPathComponent(*processName));
    folders->addObject(mainBundle()->bundlePath());
    auto paths = NSMutableArray::array();
    for (const Ref<NSObject>& folder : *folders) {
        Ref<NSBundle> bundle = bundleWithPath(*static_ref_cast<NSString>(folder));
        if (bundle)
            paths->addObjectsFromArray(*bundle->pathsForResourcesOfType(type, subdirectory));
    }
    paths->sortUsingSelector(SEL("compare:"));
    return paths;
}
