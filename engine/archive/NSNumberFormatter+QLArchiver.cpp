// NSNumberFormatter(QLArchiver): number-formatter records; they always read as the engine's
// formatter.
#include "platform/foundation/NSNumberFormatter.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSNumberFormatterDeluxe.h"

void NSNumberFormatter::writeToArchiver(QLArchiver& archiver)
{
    archiver.writeStringWithName(format().get(), "Format");
    // "Seperator" is the spelling of existing templates.
    archiver.writeStringWithName(_thousandSeparator.get(), "ThousandsSeperator");
    archiver.writeStringWithName(_decimalSeparator.get(), "DecimalSeparator");
    archiver.writeBOOLWithName(_localizesFormat, "Localize");
    archiver.writeBOOLWithName(_hasThousandSeparators, "HasThousandSeparators");
}

void NSNumberFormatter::initWithArchiver(QLArchiver& archiver)
{
    if (Ref<NSString> format = archiver.readNSStringWithName("Format"))
        setFormat(*format);
    if (Ref<NSString> separator = archiver.readNSStringWithName("ThousandsSeperator"))
        setThousandSeparator(*separator);
    if (Ref<NSString> separator = archiver.readNSStringWithName("DecimalSeparator"))
        setDecimalSeparator(*separator);
    _localizesFormat = archiver.readBOOLWithName("Localize");
    _hasThousandSeparators = archiver.readBOOLWithName("HasThousandSeparators");
}

Ref<NSObject> NSNumberFormatter::newWithArchiver(QLArchiver& archiver)
{
    auto formatter = make<NSNumberFormatterDeluxe>();
    formatter->initWithArchiver(archiver);
    archiver.rememberObject(formatter.get());
    return formatter;
}
