// Registers the engine's classes by name (NSClassFromString) and marks the archivable ones.
// A host program calls it once at start-up; it registers the platform classes too.
#pragma once

#include "platform/foundation/Export.h"

namespace ql {

QL_EXPORT void registerEngineClasses();

} // namespace ql
