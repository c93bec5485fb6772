// NSString(Quillora), NSString(NSPiggyBackStringSupport), NSString(NonAutoreleasedStrings):
// splitting, searching from an index, temporary file names and substrings.
#pragma once

#include "platform/foundation/NSString.h"

class NSArray;

namespace ql {

Ref<NSArray> subStringsDelimitedBy(const NSString& string, const NSString* delimiters);
// The pieces between delimiters (nil: blank, comma, tab, newline, carriage return); the end and
// NUL always cut. nil for an empty string.
Ref<NSArray> subStringsDelimitedByAllowEmptyStrings(const NSString& string, const NSString* delimiters,
                                                               bool allowEmpty);
NSRange rangeOfStringStartFromIndex(const NSString& string, const NSString& target, NSUInteger index);
// A new, empty file of mode 0600 in $TEMP (or /tmp), created here so nobody can plant one first.
Ref<NSString> tempFileNameWithExtension(const NSString& extension);

// Substrings that share the string's characters. The "to index" form includes the index.
Ref<NSString> newSubstringWithRangeNoCopy(const NSString& string, NSRange range);
Ref<NSString> newSubstringFromIndexNoCopy(const NSString& string, NSUInteger index);
Ref<NSString> newSubstringToIndexNoCopy(const NSString& string, NSUInteger index);

Ref<NSString> newSubstringWithRange(const NSString& string, NSRange range);
// Exclusive, unlike newSubstringToIndexNoCopy.
Ref<NSString> newSubstringToIndex(const NSString& string, NSUInteger index);
Ref<NSString> newSubstringFromIndex(const NSString& string, NSUInteger index);

} // namespace ql
