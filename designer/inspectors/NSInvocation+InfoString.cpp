/*
 * Builds a readable text for an invocation, one line for the target and one for each argument it
 * can print. A null target gives a null class name and address 0x0.
 */
#include "designer/inspectors/NSInvocation+InfoString.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSString.h"

#include <cstdint>
#include <string>

Ref<NSString> ql::infoString(const NSInvocation& invocation)
{
    const Ref<NSObject>& target = invocation.target();
    // The address in full: on 64-bit machines a 32-bit conversion would cut it.
    std::string info = formatText("%@ <0x%llx>", target ? target->className() : nullptr,
                                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(target.get())));
    // Arguments of other kinds are skipped but still counted: an object, an integer and a float
    // give lines for Arg 0 and Arg 2.
    for (std::size_t index = 0; index < invocation.numberOfArguments(); ++index) {
        const Value& argument = invocation.argumentAtIndex(index);
        if (argument.kind() == Value::Kind::Object)
            info += formatText("\nArg %d: %@", index, argument.objectValue());
        else if (argument.isFloatingPoint())
            info += formatText("\nArg %d: %f", index, argument.doubleValue());
    }
    return NSString::stringWithUTF8String(info);
}
