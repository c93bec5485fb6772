// Property-list files read by the bundle and the user defaults: shared by NSPropertyList.cpp,
// NSBundle.cpp and NSUserDefaults.cpp only.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSDictionary.h"

#include <string>

namespace ql {

// The dictionary a property-list file holds; nil when there is no file. A file that cannot be
// read, does not parse or holds no dictionary is logged (naming the file) and answers nil.
QL_EXPORT Ref<NSDictionary> dictionaryFromPropertyListFile(const std::string& path);

} // namespace ql
