// NSBundle(Quillora_AppKit): what the designer takes from a resource bundle: its image (the
// palette icon of a tool bundle) and its tool. Bundles bring resources only: a tool is a class
// compiled into the designer, found by the bundle's name followed by "Tool".
#pragma once

#include "platform/foundation/Ref.h"

class NSBundle;
class NSImageRep;
class NSObject;

namespace ql {

// The image kept under the bundle's name; else the first resource of the bundle named like it
// whose type a registered image representation reads, kept under that name; else nil.
Ref<NSImageRep> bundleImage(const NSBundle& bundle);
// The shared instance of the class named by the bundle's name followed by "Tool"; nil when the
// designer has no such class (no code is ever loaded from a bundle for it).
Ref<NSObject> bundleTool(const NSBundle& bundle);

} // namespace ql
