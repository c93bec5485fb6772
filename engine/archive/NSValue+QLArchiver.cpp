// NSValue(QLArchiver): records of values that hold an object, "Type" and "Object".
#include "platform/foundation/NSValue.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSException.h"

#include <string_view>

void NSValue::writeToArchiver(QLArchiver& archiver)
{
    Ref<NSString> type = NSString::stringWithUTF8String(objCType());
    if (!type->isEqualToString("@"))
        NSException::raiseFormat(NSGenericException, "NSValue: Don't know how to write type - %@", type);
    archiver.writeStringWithName(type.get(), "Type");
    archiver.writeObjectWithName(objectValue().get(), "Object");
}

Ref<NSObject> NSValue::newWithArchiver(QLArchiver& archiver)
{
    Ref<NSString> type = archiver.readNSStringWithName("Type");
    if (!type || !type->isEqualToString("@"))
        return nullptr;
    Ref<NSValue> value = valueWithObject(archiver.readObjectWithName("Object"));
    archiver.rememberObject(value.get());
    return value;
}
