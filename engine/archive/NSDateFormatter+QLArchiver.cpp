// NSDateFormatter(QLArchiver): date-formatter records, "Format" and "NatLang".
#include "engine/archive/QLArchiverValueClasses.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSDateFormatter.h"

// Both settings are plain text and a flag, so the record holds no nested objects. A nil date
// format writes no "Format" key.
void ql::writeDateFormatterToArchiver(NSDateFormatter& formatter, QLArchiver& archiver)
{
    archiver.writeStringWithName(formatter.dateFormat().get(), "Format");
    archiver.writeBOOLWithName(formatter.allowsNaturalLanguage(), "NatLang");
}

void ql::initDateFormatterWithArchiver(NSDateFormatter& formatter, QLArchiver& archiver)
{
    Ref<NSString> format = archiver.readNSStringWithName("Format");
    // A missing "Format" sets an empty pattern, so no earlier format of the formatter lives on.
    formatter.setDateFormat(format ? *format : *NSString::string());
    formatter.setAllowsNaturalLanguage(archiver.readBOOLWithName("NatLang"));
}
