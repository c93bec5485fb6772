// Strings in tests, both ways: text(string) is the UTF-8 of an NSString ("(nil)" for nil), so
// a failure prints it; text(utf8) is a new NSString of UTF-8 known only at run time.
#pragma once

#include "platform/foundation/NSString.h"

#include <string>
#include <string_view>

inline std::string text(const Ref<NSString>& string)
{
    return string ? string->UTF8String() : std::string("(nil)");
}

inline Ref<NSString> text(std::string_view utf8)
{
    return NSString::stringWithUTF8String(utf8);
}
