// NSValue(QLArchiver): records of values that hold an object, "Type" and "Object".
#include "engine/archive/QLArchiverValueClasses.h"
#include "engine/foundation/NSValue+Quillora.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSValue.h"
#include "platform/foundation/NSException.h"

#include <string_view>

void ql::writeValueToArchiver(NSValue& value, QLArchiver& archiver)
{
    Ref<NSString> type = NSString::stringWithUTF8String(value.objCType());
    // "@" is the Objective-C type code for an object. The check comes first, so a value of another
    // type raises before it has written a key.
    if (!type->isEqualToString("@"))
        NSException::raiseFormat(NSGenericException, "NSValue: Don't know how to write type - %@", type);
    archiver.writeStringWithName(type.get(), "Type");
    archiver.writeObjectWithName(ql::objectValue(value).get(), "Object");
}

Ref<NSObject> ql::newValueWithArchiver(QLArchiver& archiver)
{
    Ref<NSString> type = archiver.readNSStringWithName("Type");
    // Other types read as nil instead of raising, unlike in writing.
    if (!type || !type->isEqualToString("@"))
        return nullptr;
    // The object is read before the value is remembered, so a reference to this value from inside
    // it finds no object and reads as nil.
    Ref<NSValue> value = ql::valueWithObject(archiver.readObjectWithName("Object"));
    archiver.rememberObject(value.get());
    return value;
}
