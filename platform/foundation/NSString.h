// NSString: immutable text of UTF-16 units (lengths, indexes and ranges count units, as on the
// platform); NSMutableString adds editing. Files and C boundaries take UTF-8; the NEXTSTEP and
// Symbol 8-bit encodings come from our own tables (NSStringEncoding.h).
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSStringEncoding.h"

#include <string>
#include <string_view>

class NSArray;
class NSCharacterSet;
class NSData;

using unichar = char16_t;

enum NSComparisonResult : int { NSOrderedAscending = -1, NSOrderedSame = 0, NSOrderedDescending = 1 };

enum NSStringCompareOptions : unsigned {
    NSCaseInsensitiveSearch = 1,
    NSLiteralSearch = 2,
    NSBackwardsSearch = 4,
    NSAnchoredSearch = 8,
    NSNumericSearch = 64,
};

class QL_EXPORT NSString : public NSObject {
    QL_OBJECT(NSString, NSObject)
public:
    ~NSString() override;
    // Registers "compare:" and "caseInsensitiveCompare:" for sorting by selector.
    static void setUpClass(Class& record);

    static Ref<NSString> string();
    static Ref<NSString> stringWithCharacters(std::u16string_view characters);
    // Malformed UTF-8 becomes U+FFFD, one per bad byte.
    static Ref<NSString> stringWithUTF8String(std::string_view text);
    static Ref<NSString> stringWithString(const NSString& string);
    // Bytes in an 8-bit encoding (or UTF-8); nil when they are not valid in it.
    static Ref<NSString> stringWithBytes(std::string_view bytes, NSStringEncoding encoding);
    static Ref<NSString> stringWithData(const NSData& data, NSStringEncoding encoding);
    // The platform's C strings are NEXTSTEP-encoded.
    static Ref<NSString> stringWithCString(std::string_view bytes);
    template <class... Arguments>
    static Ref<NSString> stringWithFormat(std::string_view format, const Arguments&... arguments)
    {
        return stringWithUTF8String(formatText(format, arguments...));
    }

    // The text as UTF-16 units; a substring class answers its part of another string.
    virtual std::u16string_view characters() const;
    NSUInteger length() const { return characters().size(); }
    // Raises NSRangeException beyond the end.
    unichar characterAtIndex(NSUInteger index) const;
    void getCharacters(unichar* buffer, NSRange range) const;

    std::string UTF8String() const;
    // The NEXTSTEP bytes of the text; characters it cannot encode become '?'.
    std::string cString() const;
    // nil when a character cannot be encoded and loss is not allowed.
    Ref<NSData> dataUsingEncoding(NSStringEncoding encoding, bool allowLossyConversion = false) const;
    bool canBeConvertedToEncoding(NSStringEncoding encoding) const;

    bool isEqualToString(const NSString* other) const;
    bool isEqualToString(std::string_view utf8) const;
    // The object as a string, or null when it is none (or null): a walk up the class records,
    // far cheaper than a dynamic_cast in the comparisons of dictionary keys.
    static const NSString* stringOrNull(const NSObject* object);
    NSComparisonResult compare(const NSString& other) const;
    NSComparisonResult compare(const NSString& other, unsigned options) const;
    NSComparisonResult compare(const NSString& other, unsigned options, NSRange range) const;
    NSComparisonResult caseInsensitiveCompare(const NSString& other) const;
    bool hasPrefix(const NSString& prefix) const;
    bool hasPrefix(std::string_view prefix) const;
    bool hasSuffix(const NSString& suffix) const;
    bool hasSuffix(std::string_view suffix) const;

    // {NSNotFound, 0} when not found; an empty target is never found.
    NSRange rangeOfString(const NSString& target) const;
    NSRange rangeOfString(const NSString& target, unsigned options) const;
    NSRange rangeOfString(const NSString& target, unsigned options, NSRange range) const;
    NSRange rangeOfCharacterFromSet(const NSCharacterSet& set) const;
    NSRange rangeOfCharacterFromSet(const NSCharacterSet& set, unsigned options, NSRange range) const;

    // Ranges beyond the end raise NSRangeException.
    Ref<NSString> substringFromIndex(NSUInteger index) const;
    Ref<NSString> substringToIndex(NSUInteger index) const;
    Ref<NSString> substringWithRange(NSRange range) const;
    Ref<NSString> stringByAppendingString(const NSString& other) const;
    Ref<NSString> stringByAppendingString(std::string_view utf8) const;
    template <class... Arguments>
    Ref<NSString> stringByAppendingFormat(std::string_view format, const Arguments&... arguments) const
    {
        return stringByAppendingString(formatText(format, arguments...));
    }
    Ref<NSString> stringByReplacingOccurrencesOfString(const NSString& target, const NSString& replacement) const;
    Ref<NSString> stringByTrimmingCharactersInSet(const NSCharacterSet& set) const;
    Ref<NSString> stringByPaddingToLength(NSUInteger length, const NSString& pad, NSUInteger padIndex) const;
    Ref<NSArray> componentsSeparatedByString(const NSString& separator) const;
    Ref<NSString> lowercaseString() const;
    Ref<NSString> uppercaseString() const;
    Ref<NSString> capitalizedString() const;

    // Leading white space, then the longest number at the start (0 when none), locale-free.
    int intValue() const;
    long long longLongValue() const;
    float floatValue() const;
    double doubleValue() const;
    // YES for text starting with Y, y, T, t or a non-zero digit, after white space and signs.
    bool boolValue() const;

    // NSString(Paths): platform/foundation/NSString+Paths.cpp
    // '/'-separated, as on the platform.
    Ref<NSString> lastPathComponent() const;
    Ref<NSString> pathExtension() const;
    Ref<NSString> stringByDeletingLastPathComponent() const;
    Ref<NSString> stringByDeletingPathExtension() const;
    Ref<NSString> stringByAppendingPathComponent(const NSString& component) const;
    Ref<NSString> stringByAppendingPathComponent(std::string_view component) const;
    Ref<NSString> stringByAppendingPathExtension(const NSString& extension) const;
    Ref<NSString> stringByAppendingPathExtension(std::string_view extension) const;
    // Removes empty and "." components and a trailing '/', expands a leading "~" and resolves
    // ".." against the component before it in absolute paths.
    Ref<NSString> stringByStandardizingPath() const;
    Ref<NSString> stringByExpandingTildeInPath() const;
    Ref<NSArray> pathComponents() const;
    static Ref<NSString> pathWithComponents(const NSArray& components);
    bool isAbsolutePath() const;

    // The property list the text holds; raises NSParseErrorException naming the line.
    Ref<NSObject> propertyList() const;

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    Ref<NSString> description() const override;
    // An immutable string is its own copy.
    Ref<NSObject> copyWithZone() const override;
    Ref<NSObject> mutableCopy() const override;

protected:
    NSString() = default;
    explicit NSString(std::u16string characters);
    NSString(const NSString& other);

    std::u16string _characters;

private:
    // Reads a plain string's characters it holds without a virtual call.
    friend class NSAttributedString;
};

class QL_EXPORT NSMutableString : public NSString {
    QL_OBJECT(NSMutableString, NSString)
public:
    ~NSMutableString() override;

    static Ref<NSMutableString> string();
    static Ref<NSMutableString> stringWithString(const NSString& string);
    static Ref<NSMutableString> stringWithUTF8String(std::string_view text);

    void appendString(const NSString& other);
    void appendString(std::string_view utf8);
    void appendCharacters(std::u16string_view characters);
    template <class... Arguments>
    void appendFormat(std::string_view format, const Arguments&... arguments)
    {
        appendString(formatText(format, arguments...));
    }
    void insertString(const NSString& other, NSUInteger index);
    void deleteCharactersInRange(NSRange range);
    void replaceCharactersInRange(NSRange range, const NSString& replacement);
    // The number of replacements made.
    NSUInteger replaceOccurrencesOfString(const NSString& target, const NSString& replacement, unsigned options,
                                          NSRange range);
    void setString(const NSString& other);

    Ref<NSObject> copyWithZone() const override;

protected:
    NSMutableString() = default;
    explicit NSMutableString(std::u16string characters);
    NSMutableString(const NSMutableString& other);
};

// "Total"_ns: a new string from UTF-8 text.
inline Ref<NSString> operator""_ns(const char* text, std::size_t length)
{
    return NSString::stringWithUTF8String(std::string_view(text, length));
}
