// The engine framework's resources folder (fonts, the glyph-name table, the PostScript bundle):
// fixed when the engine is built, overridable for tests and relocated installs by the
// environment variable QUILLORA_FRAMEWORK_PATH, which names the framework folder itself.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSString.h"

// "<framework>/Resources"; nil when that folder does not exist.
QL_EXPORT Ref<NSString> QLFrameworkResourcesPath();
