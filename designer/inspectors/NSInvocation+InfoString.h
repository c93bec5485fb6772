// NSInvocation(InfoString): what the undo inspector shows of a recorded message: the target's
// class and address, then its object and number arguments.
#pragma once

#include "platform/foundation/NSInvocation.h"

namespace ql {

// "<class> <0x<address>>" with the whole address, then "\nArg <n>: <object>" for object and
// "\nArg <n>: <value>" (six decimals) for float and double arguments, counted from 0.
Ref<NSString> infoString(const NSInvocation& invocation);

} // namespace ql
