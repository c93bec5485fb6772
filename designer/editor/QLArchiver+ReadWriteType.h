// QLArchiver(ReadWriteType): values written and read by their type code, for recorded messages
// (animation tracks) whose argument types are known only at run time.
#pragma once

#include "platform/foundation/Value.h"

#include <string_view>

class QLArchiver;

namespace ql {

// Objects, the integer kinds up to int ("c" and "C" as the int of the byte's signed value),
// floats, doubles, points, sizes and rectangles; any other type raises "Error while writing type
// %@ (Not Supported)".
void writeType(QLArchiver& archiver, const Value& value, std::string_view name);
// The value of the type code stored under the name; an unsupported code raises "Error while
// reading type %@ (Not Supported)".
Value readType(QLArchiver& archiver, std::string_view typeCode, std::string_view name);

} // namespace ql
