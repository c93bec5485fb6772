// NSException: a failure that stops a request, with a name, a reason and optional user info.
// Thrown by value and caught as const NSException&.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Ref.h"

#include <exception>
#include <string>
#include <string_view>

class NSDictionary;

// These names are plain C strings. Compare them with name(), a std::string, so that the text is
// compared; comparing two of the pointers would compare addresses.
inline constexpr const char* NSGenericException = "NSGenericException";
inline constexpr const char* NSRangeException = "NSRangeException";
inline constexpr const char* NSInvalidArgumentException = "NSInvalidArgumentException";
inline constexpr const char* NSInternalInconsistencyException = "NSInternalInconsistencyException";
inline constexpr const char* NSUnknownKeyException = "NSUnknownKeyException";
inline constexpr const char* NSParseErrorException = "NSParseErrorException";
inline constexpr const char* NSCharacterConversionException = "NSCharacterConversionException";
inline constexpr const char* NSMallocException = "NSMallocException";
inline constexpr const char* NSFileHandleOperationException = "NSFileHandleOperationException";

// Derives from std::exception, so a general handler also catches it and gets the reason through
// what().
class QL_EXPORT NSException : public std::exception {
public:
    NSException(std::string name, std::string reason);
    NSException(std::string name, std::string reason, const Ref<NSDictionary>& userInfo);
    // The copy operations and the destructor are defined in the source file, where NSDictionary is
    // a complete type; here it is only declared.
    NSException(const NSException&);
    NSException& operator=(const NSException&);
    ~NSException() override;

    [[noreturn]] static void raise(std::string_view name, std::string_view reason);
    [[noreturn]] static void raise(std::string_view name, std::string_view reason,
                                   const Ref<NSDictionary>& userInfo);
    // The reason is formatted by the locale-free formatter.
    template <class... Arguments>
    [[noreturn]] static void raiseFormat(std::string_view name, std::string_view format,
                                         const Arguments&... arguments)
    {
        // raise does no formatting of its own, so a percent sign that came in through an argument
        // stays as it is.
        raise(name, formatText(format, arguments...));
    }

    const std::string& name() const { return _name; }
    const std::string& reason() const { return _reason; }
    const Ref<NSDictionary>& userInfo() const { return _userInfo; }
    // The pointer belongs to this exception and is valid only while it lives and is not assigned
    // to.
    const char* what() const noexcept override { return _reason.c_str(); }

private:
    std::string _name;
    std::string _reason;
    // Null when the exception was made without user info, so check it before use.
    Ref<NSDictionary> _userInfo;
};
