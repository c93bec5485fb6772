// NSString(QLArchiver) and NSMutableString(QLArchiver): string records, "String".
#include "engine/archive/QLArchiverValueClasses.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSString.h"

void ql::writeStringToArchiver(NSString& string, QLArchiver& archiver)
{
    // The archiver stores a copy under the key, not this object.
    archiver.writeStringWithName(&string, "String");
}

Ref<NSObject> ql::newStringWithArchiver(QLArchiver& archiver)
{
    // A missing "String" gives an empty string rather than nil, so a list holding it does not end
    // early.
    Ref<NSString> string = archiver.readNSStringWithName("String");
    // Whatever class the record names, the string read is immutable.
    string = string ? NSString::stringWithString(*string) : NSString::string();
    archiver.rememberObject(string.get());
    return string;
}

void ql::initMutableStringWithArchiver(NSMutableString& string, QLArchiver& archiver)
{
    Ref<NSString> content = archiver.readNSStringWithName("String");
    // The string is not remembered here: readRecord does that before it calls an object's init
    // form.
    string.setString(content ? *content : *NSString::string());
}
