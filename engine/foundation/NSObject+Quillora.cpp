// NSObject(Quillora): the shared-instance registry, deep copies and messages with typed values.
#include "platform/foundation/NSObject.h"

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

#include <cstdint>
#include <unordered_map>

namespace {

// One instance per class, kept for the whole process; single-threaded by design.
std::unordered_map<const Class*, Ref<NSObject>>& sharedInstances()
{
    static auto* instances = new std::unordered_map<const Class*, Ref<NSObject>>();
    return *instances;
}

} // namespace

Ref<NSObject> NSObject::sharedInstanceOfClass(Class* record)
{
    auto found = sharedInstances().find(record);
    if (found != sharedInstances().end())
        return found->second;
    Ref<NSObject> instance = record->createInstance();
    if (!instance)
        NSException::raiseFormat(NSGenericException, "Class %s has no shared instance", record->name());
    sharedInstances()[record] = instance;
    return instance;
}

Ref<NSString> NSObject::addressString() const
{
    return NSString::stringWithFormat("%x", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this)));
}

bool NSObject::performBOOLMethod(SEL selector)
{
    return performSelector(selector).boolValue();
}

int NSObject::performIntMethod(SEL selector)
{
    return performSelector(selector).intValue();
}

float NSObject::performFloatMethod(SEL selector)
{
    return performSelector(selector).floatValue();
}

double NSObject::performDoubleMethod(SEL selector)
{
    return performSelector(selector).doubleValue();
}

std::string NSObject::performCStringMethod(SEL selector)
{
    return performSelector(selector).cStringValue();
}

NSRect NSObject::performRectMethod(SEL selector)
{
    return performSelector(selector).rectValue();
}

void NSObject::performSelectorWithBOOLValue(SEL selector, bool value)
{
    performSelector(selector, {Value::ofBool(value)});
}

void NSObject::performSelectorWithIntValue(SEL selector, int value)
{
    performSelector(selector, {Value::ofInt(value)});
}

void NSObject::performSelectorWithFloatValue(SEL selector, float value)
{
    performSelector(selector, {Value::ofFloat(value)});
}

void NSObject::performSelectorWithDoubleValue(SEL selector, double value)
{
    performSelector(selector, {Value::ofDouble(value)});
}

void NSObject::performSelectorWithCStringValue(SEL selector, const char* value)
{
    performSelector(selector, {Value::ofCString(value ? value : "")});
}
