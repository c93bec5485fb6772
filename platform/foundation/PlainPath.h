// Names taken from outside input (templates, data, model files, bundles) that must name one file
// inside a folder: one rule, written once.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSString.h"

#include <optional>
#include <string>
#include <string_view>

namespace ql {

// One plain path component: not empty, no "/", no NUL, no leading "." and no ".." anywhere.
QL_EXPORT bool isPlainPathComponent(std::string_view name);
QL_EXPORT bool isPlainPathComponent(const NSString& name);

// The path with symbolic links and ".." resolved as far as it exists; empty when that fails.
QL_EXPORT std::string resolvedPath(const std::string& path);
// The path, resolved, when it lies inside the folder (resolved too); nothing otherwise. A
// symbolic link that leads out of the folder does not count as inside.
QL_EXPORT std::optional<std::string> resolvedPathInsideFolder(const std::string& path, const std::string& folder);
// The file the name names inside the folder: the name must be one plain path component and the
// file, with symbolic links resolved, must stay inside the folder; nothing otherwise.
QL_EXPORT std::optional<std::string> pathForNameInFolder(const NSString& name, const std::string& folder);

} // namespace ql
