// NSDateFormatter(QLArchiver): date-formatter records, "Format" and "NatLang".
#include "platform/foundation/NSDateFormatter.h"

#include "engine/archive/QLArchiver.h"

void NSDateFormatter::writeToArchiver(QLArchiver& archiver)
{
    archiver.writeStringWithName(_dateFormat.get(), "Format");
    archiver.writeBOOLWithName(_allowsNaturalLanguage, "NatLang");
}

void NSDateFormatter::initWithArchiver(QLArchiver& archiver)
{
    Ref<NSString> format = archiver.readNSStringWithName("Format");
    _dateFormat = format ? NSString::stringWithString(*format) : NSString::string();
    _allowsNaturalLanguage = archiver.readBOOLWithName("NatLang");
}
