// Locale-free printf-style formatting and number parsing. Every number that becomes text (PDF,
// HTML, PostScript, property lists, archives, messages) goes through here, so the process
// locale (Qt sets it in the designer) never changes a byte of output.
//
//   formatText("%g %g %g %g", x, y, w, h)   ->  "0.5 10 72 1e+06"
//   formatText("%@ %.3f pt.", name, size)    ->  "Helvetica 12.000 pt."
//
// Conversions: d i u o x X c s @ f F e E g G p %, with the flags - + space # 0, a width and a
// precision; length modifiers (h l ll q L z) are accepted and ignored. "%@" prints an object's
// description ("(null)" for nil). Arguments convert between numeric kinds as a C cast would.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/Ref.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

class NSObject;

namespace ql {

class QL_EXPORT FormatArgument {
public:
    enum class Kind { Signed, Unsigned, Double, Text, Object, Pointer };

    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    FormatArgument(T value) : _kind(Kind::Signed), _signed(value) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>, int> = 0>
    FormatArgument(T value) : _kind(Kind::Unsigned), _unsigned(value) {}
    FormatArgument(bool value) : _kind(Kind::Signed), _signed(value ? 1 : 0) {}
    FormatArgument(double value) : _kind(Kind::Double), _double(value) {}
    FormatArgument(float value) : _kind(Kind::Double), _double(value) {}
    FormatArgument(const char* value) : _kind(Kind::Text), _text(value ? value : "(null)") {}
    FormatArgument(const std::string& value) : _kind(Kind::Text), _text(value) {}
    FormatArgument(std::string_view value) : _kind(Kind::Text), _text(value) {}
    FormatArgument(const NSObject* value) : _kind(Kind::Object), _object(value) {}
    FormatArgument(const NSObject& value) : _kind(Kind::Object), _object(&value) {}
    template <class T>
    FormatArgument(const Ref<T>& value) : _kind(Kind::Object), _object(value.get()) {}
    FormatArgument(const void* value) : _kind(Kind::Pointer), _pointer(value) {}

    Kind kind() const { return _kind; }
    long long signedValue() const;
    unsigned long long unsignedValue() const;
    double doubleValue() const;
    std::string textValue() const;
    const NSObject* objectValue() const { return _kind == Kind::Object ? _object : nullptr; }
    const void* pointerValue() const { return _pointer; }

private:
    Kind _kind;
    union {
        long long _signed;
        unsigned long long _unsigned;
        double _double;
        const NSObject* _object;
        const void* _pointer;
    };
    std::string_view _text;
};

QL_EXPORT std::string formatTextWithArguments(std::string_view format, std::span<const FormatArgument> arguments);

} // namespace ql

template <class... Arguments>
std::string formatText(std::string_view format, const Arguments&... arguments)
{
    const ql::FormatArgument list[] = {ql::FormatArgument(arguments)..., ql::FormatArgument(0)};
    return ql::formatTextWithArguments(format, std::span<const ql::FormatArgument>(list, sizeof...(Arguments)));
}

namespace ql {

// Checked parsing of a whole text (surrounding blanks allowed): nothing on any error.
QL_EXPORT std::optional<double> parseDouble(std::string_view text);
QL_EXPORT std::optional<long long> parseInteger(std::string_view text);

// The platform's prefix parsing: leading white space, then the longest number at the start;
// 0 when there is none. Integers saturate at the type's limits.
QL_EXPORT double doubleValueOfPrefix(std::string_view text);
QL_EXPORT long long longLongValueOfPrefix(std::string_view text);
QL_EXPORT int intValueOfPrefix(std::string_view text);

// The value of a hexadecimal digit; -1 for any other character.
QL_EXPORT int hexDigitValue(char16_t character);

} // namespace ql
