// Registers the platform stand-in classes by name (NSClassFromString). Called once at start-up.
#pragma once

#include "platform/foundation/Export.h"

namespace ql {

QL_EXPORT void registerFoundationClasses();

} // namespace ql
