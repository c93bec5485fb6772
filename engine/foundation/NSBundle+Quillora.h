// NSBundle(Quillora): bundles by name, and resources gathered from the library folders and the
// program's own folder.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSBundle.h"

namespace ql {

// The first bundle made so far whose name is the string; nil when none.
Ref<NSBundle> bundleNamed(const NSString& name);
// The last path component of the bundle's path without its extension.
QL_EXPORT Ref<NSString> name(const NSBundle& bundle);
// The resources of the type in that subdirectory of every library folder (joined with the
// process name) and of the main bundle, sorted.
QL_EXPORT Ref<NSArray> pathsForResourcesOfTypeInStandardLibraryAndAppWrapperSubdirectory(const NSString* type,
                                                                                       const NSString* subdirectory);

} // namespace ql
