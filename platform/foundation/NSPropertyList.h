// Old-style ASCII property lists: strings, data, arrays and dictionaries as text.
//
//   { Class = QLRect; Frame = "0 0 72 36"; Children = (a, "b c"); Bytes = <0fa1 22>; }
//
// The writer sorts dictionary keys, quotes a string unless it is a non-empty run of letters,
// digits and "_$+/:.-", and escapes with backslashes; numbers, dates and other objects are
// written as the quoted text of their description.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

namespace ql {

// The object the text holds. A syntax error raises NSParseErrorException whose reason names the
// line ("... at line 12"); callers turn it into their own behaviour.
QL_EXPORT Ref<NSObject> propertyListFromString(const NSString& text);
// The text of a property list; nested containers are indented by four blanks per level.
QL_EXPORT Ref<NSString> propertyListDescription(const NSObject& propertyList);

} // namespace ql
