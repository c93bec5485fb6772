// NSObject(Quillora): the shared-instance registry and messages with typed values.
#include "engine/foundation/NSObject+Quillora.h"

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

#include <cstdint>
#include <unordered_map>

namespace {

// One instance per class, kept for the whole process; single-threaded by design.
std::unordered_map<const Class*, Ref<NSObject>>& sharedInstances()
{
    // Allocated once and never deleted, so no static destructor releases the instances while other
    // code still runs at exit.
    static auto* instances = new std::unordered_map<const Class*, Ref<NSObject>>();
    return *instances;
}

} // namespace

namespace ql {

// The class record itself is the key, and it must not be null: on a miss it is asked to create the
// instance.
Ref<NSObject> sharedInstanceOfClass(Class* record)
{
    auto found = sharedInstances().find(record);
    if (found != sharedInstances().end())
        return found->second;
    // The instance is entered in the registry only once it is complete. A class must therefore not
    // ask for its own shared instance while being created: the lookup would miss and create
    // another.
    Ref<NSObject> instance = record->createInstance();
    // Nothing has been stored at this point, so a later call for the same class tries again.
    if (!instance)
        NSException::raiseFormat(NSGenericException, "Class %s has no shared instance", record->name());
    // The map is searched afresh here because createInstance may have added instances of other
    // classes, and a rehash invalidates iterators.
    sharedInstances()[record] = instance;
    return instance;
}

Ref<NSString> addressString(const NSObject& object)
{
    // There is no prefix: an object at 0x7f10 gives "7f10".
    return NSString::stringWithFormat("%x", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&object)));
}

bool performBOOLMethod(NSObject& object, SEL selector)
{
    return object.performSelector(selector).boolValue();
}

int performIntMethod(NSObject& object, SEL selector)
{
    return object.performSelector(selector).intValue();
}

float performFloatMethod(NSObject& object, SEL selector)
{
    return object.performSelector(selector).floatValue();
}

double performDoubleMethod(NSObject& object, SEL selector)
{
    return object.performSelector(selector).doubleValue();
}

// The result is a std::string of its own, so it stays valid after the temporary value returned by
// performSelector is gone.
std::string performCStringMethod(NSObject& object, SEL selector)
{
    return object.performSelector(selector).cStringValue();
}

NSRect performRectMethod(NSObject& object, SEL selector)
{
    return object.performSelector(selector).rectValue();
}

// The argument travels as a one-element list whose Value is made for the type in the function's
// name; whatever the method returns is dropped.
void performSelectorWithBOOLValue(NSObject& object, SEL selector, bool value)
{
    object.performSelector(selector, {Value::ofBool(value)});
}

void performSelectorWithIntValue(NSObject& object, SEL selector, int value)
{
    object.performSelector(selector, {Value::ofInt(value)});
}

void performSelectorWithFloatValue(NSObject& object, SEL selector, float value)
{
    object.performSelector(selector, {Value::ofFloat(value)});
}

void performSelectorWithDoubleValue(NSObject& object, SEL selector, double value)
{
    object.performSelector(selector, {Value::ofDouble(value)});
}

void performSelectorWithCStringValue(NSObject& object, SEL selector, const char* value)
{
    // A null pointer is sent as an empty string, so the receiver can't tell the two apart.
    object.performSelector(selector, {Value::ofCString(value ? value : "")});
}

} // namespace ql
