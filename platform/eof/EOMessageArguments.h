// Reading the arguments of the class methods the Enterprise-Objects classes answer by name, for
// code that reaches them only by name (the engine's database fetches).
#pragma once

#include "platform/foundation/NSException.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/ValueTraits.h"

#include <span>
#include <string>

namespace ql {

// The argument at the index, of the type the method takes; a missing or mistyped one raises
// NSInvalidArgumentException naming the method.
template <class T>
T messageArgument(std::span<const Value> arguments, std::size_t index, const char* method)
{
    if (index >= arguments.size())
        NSException::raise(NSInvalidArgumentException, std::string(method) + " takes " + std::to_string(index + 1)
                                                           + " arguments or more");
    return ValueTraitsOf<T>::unbox(arguments[index]);
}

} // namespace ql
