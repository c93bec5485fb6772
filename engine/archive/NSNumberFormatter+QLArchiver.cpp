// NSNumberFormatter(QLArchiver): number-formatter records; they always read as the engine's
// formatter.
#include "engine/archive/QLArchiverValueClasses.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSNumberFormatterDeluxe.h"
#include "platform/foundation/NSNumberFormatter.h"

// Nil strings write no key, which the reader takes as "keep what the formatter has". The two flags
// are written in either state.
void ql::writeNumberFormatterToArchiver(NSNumberFormatter& formatter, QLArchiver& archiver)
{
    archiver.writeStringWithName(formatter.format().get(), "Format");
    // "Seperator" is the spelling of existing templates.
    archiver.writeStringWithName(formatter.thousandSeparator().get(), "ThousandsSeperator");
    archiver.writeStringWithName(formatter.decimalSeparator().get(), "DecimalSeparator");
    archiver.writeBOOLWithName(formatter.localizesFormat(), "Localize");
    archiver.writeBOOLWithName(formatter.hasThousandSeparators(), "HasThousandSeparators");
}

// The strings and the flags treat a missing key differently: a missing string leaves the
// formatter's own setting in place, while a missing flag reads as NO and is set.
void ql::initNumberFormatterWithArchiver(NSNumberFormatter& formatter, QLArchiver& archiver)
{
    if (Ref<NSString> format = archiver.readNSStringWithName("Format"))
        formatter.setFormat(*format);
    if (Ref<NSString> separator = archiver.readNSStringWithName("ThousandsSeperator"))
        formatter.setThousandSeparator(*separator);
    if (Ref<NSString> separator = archiver.readNSStringWithName("DecimalSeparator"))
        formatter.setDecimalSeparator(*separator);
    formatter.setLocalizesFormat(archiver.readBOOLWithName("Localize"));
    formatter.setHasThousandSeparators(archiver.readBOOLWithName("HasThousandSeparators"));
}

Ref<NSObject> ql::newNumberFormatterWithArchiver(QLArchiver& archiver)
{
    // The class is fixed here, whichever formatter class the record names.
    auto formatter = make<NSNumberFormatterDeluxe>();
    formatter->initWithArchiver(archiver);
    // A class that builds its own object must remember it itself, as readRecord does so only for
    // objects it creates. The Id is taken from the record still current here.
    archiver.rememberObject(formatter.get());
    return formatter;
}
