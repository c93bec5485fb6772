// The engine's framework bundle: the folder that holds its resources (fonts, the glyph-name
// table, the PostScript bundle). It lies where the build put it relative to the engine library
// (share/quillora/Quillora.framework beside lib/), in the build tree and in an install alike; the
// environment variable QUILLORA_FRAMEWORK_PATH, naming the framework folder itself, overrides it.
// Nothing else is searched: never the user's home.
#pragma once

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSString.h"

// The framework folder the engine uses, whether or not it exists.
Ref<NSString> QLFrameworkPath();
// The framework bundle; nil when its folder does not exist.
Ref<NSBundle> QLFrameworkBundleIfPresent();
// The framework bundle; raises NSGenericException naming the folder when it does not exist.
Ref<NSBundle> _QLFrameworkBundle();
