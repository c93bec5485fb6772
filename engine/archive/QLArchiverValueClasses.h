// The records of the platform's value classes: registers those classes as archivable, their
// readers ("newWithArchiver:") and the class names older templates carry for them.
#pragma once

#include "platform/foundation/Export.h"

namespace ql {

QL_EXPORT void registerArchiveValueClasses();

} // namespace ql
