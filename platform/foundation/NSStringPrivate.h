// Declarations shared by the NSString source files (NSString.cpp, NSString+Paths.cpp,
// NSMutableString.cpp, NSStringCaseMapping.cpp) and nobody else.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSString.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ql {

// Locale-free case mapping for Latin-1, Latin Extended-A, Greek and Cyrillic; other characters
// map to themselves.
QL_EXPORT char16_t lowercaseCharacter(char16_t c);
QL_EXPORT char16_t uppercaseCharacter(char16_t c);
// Simple case folding: variant forms fold with their letter.
QL_EXPORT char16_t foldedCharacter(char16_t c);

// The position of the target in the text under the search options, or NSNotFound.
QL_EXPORT std::size_t findCharacters(std::u16string_view text, std::u16string_view target, unsigned options);
// Raise NSRangeException, naming the method, for a range or index beyond the length.
QL_EXPORT void checkRange(NSRange range, NSUInteger length, const char* method);
QL_EXPORT void checkIndex(NSUInteger index, NSUInteger limit, const char* method);
QL_EXPORT Ref<NSString> makeString(std::u16string characters);

} // namespace ql
