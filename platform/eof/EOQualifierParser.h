// EOQualifierParser: reads qualifier format text into a tree of qualifiers.
//
//   qualifier   := conjunction { "or" conjunction }
//   conjunction := negation { "and" negation }
//   negation    := "not" negation | "(" qualifier ")" | comparison
//   comparison  := keyPath operator ( value | keyPath )
//   operator    := "=" | "==" | "<>" | "!=" | "<" | "<=" | ">" | ">=" | "like" | "caseInsensitiveLike"
//   value       := 'text' | "text" | number | "nil"
//   keyPath     := key { "." key }
//
// A key begins with a letter, "_", "$" or a non-ASCII character, then may also hold digits.
// The words and, or, not, like, caseInsensitiveLike and nil (also null) are read in any case.
// In quoted text a backslash makes the next character plain. Numbers are decimal, with an
// optional sign, fraction and exponent. In "like" patterns "*" stands for any run of characters,
// "?" for one character, and a backslash makes the next character plain (inside quotes it is
// written twice: 'a\\*' matches "a*"); caseInsensitiveLike also ignores case.
//
//   name = 'Smith' and (amount > 100 or not paid = 1)
//   customer.orders.total >= 1e3 and title caseInsensitiveLike 'report*'
//
// A malformed text raises NSInvalidArgumentException whose reason quotes the text and gives
// the 1-based position of the problem.
#pragma once

#include "platform/eof/EOQualifier.h"

namespace ql {

class EOQualifierParser {
public:
    static Ref<EOQualifier> parse(const NSString& format);
};

} // namespace ql
