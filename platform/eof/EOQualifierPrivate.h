// What the qualifier classes and the SQL translation share: reading values by key path,
// comparing them, the wildcards of "like" and the text form of values.
#pragma once

#include "platform/eof/EOQualifier.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

// The object's value for the key path; nil for a nil object.
Ref<NSObject> qualifierValueForKeyPath(const NSObject* object, const NSString& keyPath);
// Whether the test holds for the value or, for an array (a path through a to-many
// relationship), for any of its elements. NSNull counts as nil.
bool anyQualifierValue(const NSObject* value, const std::function<bool(const NSObject*)>& test);
// One comparison of two values (nil allowed). Numbers and numeric text compare as numbers,
// dates and ISO 8601 text as dates; values that cannot be ordered satisfy no ordering.
bool evaluateOperator(const NSObject* left, EOQualifierOperator qualifierOperator, const NSObject* right);

// A "like" pattern: "*" any run of characters, "?" one character, "\" makes the next character
// plain.
struct LikePatternElement {
    enum class Kind { Character, AnyCharacter, AnyCharacters };
    Kind kind;
    char16_t character = 0;
};
std::vector<LikePatternElement> likePattern(std::u16string_view pattern);

// Values as qualifier text: 'quoted strings', numbers, nil.
void appendQualifierValue(std::string& text, const NSObject* value);

} // namespace ql
