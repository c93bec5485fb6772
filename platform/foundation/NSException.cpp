/*
 * Builds exceptions that own their name and reason and may share a user-info dictionary; both
 * raise functions construct one and throw it by value.
 */
#include "platform/foundation/NSException.h"

#include "platform/foundation/NSDictionary.h"

NSException::NSException(std::string name, std::string reason)
    : _name(std::move(name))
    , _reason(std::move(reason))
{
}

NSException::NSException(std::string name, std::string reason, const Ref<NSDictionary>& userInfo)
    : _name(std::move(name))
    , _reason(std::move(reason))
    , _userInfo(userInfo)
{
}

NSException::NSException(const NSException&) = default;
NSException& NSException::operator=(const NSException&) = default;
NSException::~NSException() = default;

void NSException::raise(std::string_view name, std::string_view reason)
{
    // The views are copied into owned strings, so the text passed in may be temporary and need not
    // outlive the throw.
    throw NSException(std::string(name), std::string(reason));
}

void NSException::raise(std::string_view name, std::string_view reason, const Ref<NSDictionary>& userInfo)
{
    throw NSException(std::string(name), std::string(reason), userInfo);
}
