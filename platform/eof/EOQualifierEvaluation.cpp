// In-memory evaluation of qualifiers: key paths, comparisons and "like" patterns.
#include "platform/eof/EOQualifierPrivate.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"

#include <optional>

namespace {

// Arrays of arrays come from paths through several to-many relationships; anything deeper than
// this is data that contains itself.
constexpr int maximumArrayDepth = 256;

// NSNull is tested as nil, a plain value directly, and an array through its elements, stopping at
// the first that passes. An empty array passes no test, not even one for nil.
bool anyValue(const NSObject* value, const std::function<bool(const NSObject*)>& test, int depth)
{
    if (dynamic_cast<const NSNull*>(value))
        return test(nullptr);
    auto* array = dynamic_cast<const NSArray*>(value);
    if (!array)
        return test(value);
    // The outermost array has depth 0, so an array at depth 256 raises. Without the limit, an
    // array that contains itself could recurse until the stack ran out.
    if (depth >= maximumArrayDepth)
        NSException::raiseFormat(NSGenericException, "EOQualifier: arrays nested deeper than %d levels", maximumArrayDepth);
    for (const Ref<NSObject>& element : *array)
        if (anyValue(element.get(), test, depth + 1))
            return true;
    return false;
}

// Gives no result when either side is NaN, because all three tests are then false.
std::optional<NSComparisonResult> compareDoubles(double a, double b)
{
    if (a < b)
        return NSOrderedAscending;
    if (a > b)
        return NSOrderedDescending;
    if (a == b)
        return NSOrderedSame;
    return std::nullopt;
}

std::optional<NSComparisonResult> reversed(std::optional<NSComparisonResult> order)
{
    if (!order)
        return std::nullopt;
    // This relies on ascending, same and descending being -1, 0 and 1.
    return static_cast<NSComparisonResult>(-static_cast<int>(*order));
}

// The types of both sides pick the comparison. Text against a number or a date is converted to
// that type, so 10 against "9" is descending by value, while two strings are compared as text even
// if both hold digits. A pair such as a number and a date has no order and gives no result.
std::optional<NSComparisonResult> order(const NSObject& left, const NSObject& right)
{
    auto* leftNumber = dynamic_cast<const NSNumber*>(&left);
    auto* rightNumber = dynamic_cast<const NSNumber*>(&right);
    auto* leftString = dynamic_cast<const NSString*>(&left);
    auto* rightString = dynamic_cast<const NSString*>(&right);
    auto* leftDate = dynamic_cast<const NSDate*>(&left);
    auto* rightDate = dynamic_cast<const NSDate*>(&right);
    if (leftNumber && rightNumber)
        return leftNumber->compare(*rightNumber);
    if (leftString && rightString)
        return leftString->compare(*rightString);
    if (leftDate && rightDate)
        return leftDate->compare(*rightDate);
    if (leftNumber && rightString) {
        std::optional<double> number = ql::parseDouble(rightString->UTF8String());
        // Text that does not parse leaves the pair unordered instead of counting as zero.
        return number ? compareDoubles(leftNumber->doubleValue(), *number) : std::nullopt;
    }
    if (leftDate && rightString) {
        Ref<NSDate> date = NSDate::dateWithISO8601String(rightString->UTF8String());
        return date ? std::optional(leftDate->compare(*date)) : std::nullopt;
    }
    // The sides are swapped and the answer reversed: "9" against 10 becomes 10 against 9,
    // descending, and comes back as ascending. The swapped call has the string on the right, so it
    // cannot reach this branch again.
    if (leftString && (rightNumber || rightDate))
        return reversed(order(right, left));
    return std::nullopt;
}

bool isEqualValue(const NSObject* left, const NSObject* right)
{
    if (!left || !right)
        return !left && !right;
    // Ordering is tried first so that values of different classes can be equal, as the number 5
    // and the text "5" are. isEqual decides only when the pair has no order.
    if (std::optional<NSComparisonResult> result = order(*left, *right))
        return *result == NSOrderedSame;
    return left->isEqual(right);
}

// A number takes part in "like" through its text, so 120 matches '12*'. Other objects, dates
// included, give nil, which isLike treats as no match.
Ref<NSString> likeSubject(const NSObject* value)
{
    if (auto* string = dynamic_cast<const NSString*>(value))
        return Ref<NSString>(const_cast<NSString*>(string));
    if (auto* number = dynamic_cast<const NSNumber*>(value))
        return number->stringValue();
    return nullptr;
}

// The shortest text that reads back as the same number, so that a qualifier's text form reads
// back as the same tree ("%.16g" is not always enough: 1e34 would come back as 9.999999999999999e+33).
std::string numberText(const NSNumber& number)
{
    char type = number.objCType()[0];
    if (type != 'f' && type != 'd')
        return number.stringValue()->UTF8String();
    double value = number.doubleValue();
    // Fewer digits are tried first, so 0.1 is written as "0.1" and not as a longer expansion. 17
    // significant digits are enough to tell any two finite doubles apart.
    for (const char* format : {"%.15g", "%.16g"}) {
        std::string candidate = formatText(format, value);
        if (ql::parseDouble(candidate) == value)
            return candidate;
    }
    return formatText("%.17g", value);
}

// UTF-16 units of the character at the index: two for a surrogate pair.
std::size_t characterLength(std::u16string_view text, std::size_t index)
{
    // A surrogate without its partner counts as one character.
    bool pair = index + 1 < text.size() && text[index] >= 0xD800 && text[index] <= 0xDBFF && text[index + 1] >= 0xDC00
        && text[index + 1] <= 0xDFFF;
    return pair ? 2 : 1;
}

bool matchesPattern(std::u16string_view subject, const std::vector<ql::LikePatternElement>& pattern)
{
    using Kind = ql::LikePatternElement::Kind;
    // Greedy matching that moves the last "*" forward on a mismatch: no recursion, and at worst
    // subject length times pattern length steps.
    std::size_t s = 0;
    std::size_t p = 0;
    // npos means that no "*" has been met yet. resume is the place in the subject where the
    // pattern after the last "*" is being tried.
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    while (s < subject.size()) {
        if (p < pattern.size() && pattern[p].kind == Kind::AnyCharacters) {
            star = p++;
            resume = s;
        } else if (p < pattern.size() && pattern[p].kind == Kind::AnyCharacter) {
            s += characterLength(subject, s);
            ++p;
        } else if (p < pattern.size() && pattern[p].kind == Kind::Character && pattern[p].character == subject[s]) {
            ++s;
            ++p;
        } else if (star != std::string::npos) {
            // The "*" takes one more character and the rest is tried again. With "aab" and "*ab",
            // "a" matches at 0 and "b" fails at 1, so resume becomes 1 and "ab" then matches to
            // the end.
            p = star + 1;
            resume += characterLength(subject, resume);
            s = resume;
        } else {
            return false;
        }
    }
    // The subject is used up, so only "*" may remain: "ab" fits "ab**" but not "ab?".
    while (p < pattern.size() && pattern[p].kind == Kind::AnyCharacters)
        ++p;
    return p == pattern.size();
}

bool isLike(const NSObject* value, const NSObject* pattern, bool caseInsensitive)
{
    Ref<NSString> subject = likeSubject(value);
    Ref<NSString> patternText = likeSubject(pattern);
    if (!subject || !patternText)
        return false;
    // Lowercasing the pattern before it is split is harmless to its syntax, since the wildcards
    // and the backslash have no case.
    if (caseInsensitive) {
        subject = subject->lowercaseString();
        patternText = patternText->lowercaseString();
    }
    return matchesPattern(subject->characters(), ql::likePattern(patternText->characters()));
}

} // namespace

namespace ql {

Ref<NSObject> qualifierValueForKeyPath(const NSObject* object, const NSString& keyPath)
{
    if (!object)
        return nullptr;
    return object->valueForKeyPath(keyPath);
}

bool anyQualifierValue(const NSObject* value, const std::function<bool(const NSObject*)>& test)
{
    return anyValue(value, test, 0);
}

bool evaluateOperator(const NSObject* left, EOQualifierOperator qualifierOperator, const NSObject* right)
{
    switch (qualifierOperator) {
    case EOQualifierOperator::Equal: return isEqualValue(left, right);
    // As the exact negation of Equal, this holds for nil against a value and for values that
    // cannot be ordered.
    case EOQualifierOperator::NotEqual: return !isEqualValue(left, right);
    case EOQualifierOperator::Like: return isLike(left, right, false);
    case EOQualifierOperator::CaseInsensitiveLike: return isLike(left, right, true);
    default: break;
    }
    // With nil on either side all four orderings fail: nil < 5 and nil >= 5 are both false, so one
    // is not the negation of the other.
    if (!left || !right)
        return false;
    std::optional<NSComparisonResult> result = order(*left, *right);
    if (!result)
        return false;
    switch (qualifierOperator) {
    case EOQualifierOperator::LessThan: return *result == NSOrderedAscending;
    case EOQualifierOperator::LessThanOrEqualTo: return *result != NSOrderedDescending;
    case EOQualifierOperator::GreaterThan: return *result == NSOrderedDescending;
    case EOQualifierOperator::GreaterThanOrEqualTo: return *result != NSOrderedAscending;
    default: return false;
    }
}

std::vector<LikePatternElement> likePattern(std::u16string_view pattern)
{
    using Kind = LikePatternElement::Kind;
    std::vector<LikePatternElement> elements;
    // Each step adds one element and uses at least one unit, so this is enough room.
    elements.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A backslash takes the next unit as plain and skips over it, so a\*? gives "a", a plain
        // "*" and one AnyCharacter. A backslash at the very end stands for itself.
        char16_t character = pattern[i];
        if (character == u'*')
            elements.push_back({Kind::AnyCharacters});
        else if (character == u'?')
            elements.push_back({Kind::AnyCharacter});
        else if (character == u'\\' && i + 1 < pattern.size())
            elements.push_back({Kind::Character, pattern[++i]});
        else
            elements.push_back({Kind::Character, character});
    }
    return elements;
}

void appendQualifierValue(std::string& text, const NSObject* value)
{
    if (!value || dynamic_cast<const NSNull*>(value)) {
        text += "nil";
        return;
    }
    if (auto* number = dynamic_cast<const NSNumber*>(value)) {
        text += numberText(*number);
        return;
    }
    auto* string = dynamic_cast<const NSString*>(value);
    // An object that is neither a number nor a string is written as its quoted description, and so
    // reads back as a string.
    std::string characters = string ? string->UTF8String() : value->description()->UTF8String();
    text += '\'';
    // The parser's readString undoes this escaping: O'Brien is written as 'O\'Brien'. Going byte
    // by byte is fine because neither character occurs inside a multi-byte UTF-8 sequence.
    for (char character : characters) {
        if (character == '\'' || character == '\\')
            text += '\\';
        text += character;
    }
    text += '\'';
}

} // namespace ql
