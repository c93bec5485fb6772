/*
 * Filters an array by asking the qualifier about each element in memory, and wraps that function
 * as a method that checks its arguments at run time, since a call by name has no compile-time
 * types.
 */
#include "platform/eof/NSArray+EOQualifierExtras.h"

#include "platform/foundation/NSException.h"

namespace ql {

Ref<NSArray> filteredArrayUsingQualifier(const NSArray& array, const EOQualifier& qualifier)
{
    NSArray::Storage objects;
    for (const Ref<NSObject>& object : array)
        if (qualifier.evaluateWithObject(object.get()))
            objects.push_back(object);
    return make<NSArray>(std::move(objects));
}

void registerArrayQualifierExtras()
{
    SEL selector("filteredArrayUsingQualifier:");
    Method method {selector, "@", {"@"}, {}};
    method.invoke = [](NSObject& receiver, std::span<const Value> arguments) {
        // A wrong argument count, nil and an object of another class all end as a null pointer and
        // raise below.
        auto* qualifier = arguments.size() == 1 ? dynamic_cast<const EOQualifier*>(arguments[0].objectValue().get()) : nullptr;
        if (!qualifier)
            NSException::raise(NSInvalidArgumentException, "-[NSArray filteredArrayUsingQualifier:]: the argument is not a qualifier");
        return Value::ofObject(filteredArrayUsingQualifier(dynamic_cast<NSArray&>(receiver), *qualifier));
    };
    NSArray::staticClass()->addMethod(selector, std::move(method));
}

} // namespace ql
