// NSString(QLArchiver) and NSMutableString(QLArchiver): string records, "String".
#include "platform/foundation/NSString.h"

#include "engine/archive/QLArchiver.h"

void NSString::writeToArchiver(QLArchiver& archiver)
{
    archiver.writeStringWithName(this, "String");
}

Ref<NSObject> NSString::newWithArchiver(QLArchiver& archiver)
{
    Ref<NSString> string = archiver.readNSStringWithName("String");
    // Whatever class the record names, the string read is immutable.
    string = string ? NSString::stringWithString(*string) : NSString::string();
    archiver.rememberObject(string.get());
    return string;
}

void NSMutableString::initWithArchiver(QLArchiver& archiver)
{
    Ref<NSString> string = archiver.readNSStringWithName("String");
    setString(string ? *string : *NSString::string());
}
