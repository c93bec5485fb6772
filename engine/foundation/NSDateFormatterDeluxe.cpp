/*
 * Adds a replacement text for nil to the platform's date formatting and carries it through
 * archiving. A nil value is answered here and never reaches the platform's formatter, while any
 * other value goes straight to it. Archiving handles the platform's record first, then the extra
 * string under its own name.
 */
#include "engine/foundation/NSDateFormatterDeluxe.h"

#include "engine/archive/QLArchiver.h"
#include "engine/archive/QLArchiverValueClasses.h"

NSDateFormatterDeluxe::NSDateFormatterDeluxe(const NSString& format, bool allowNaturalLanguage)
    : NSDateFormatter(format, allowNaturalLanguage)
{
}

NSDateFormatterDeluxe::~NSDateFormatterDeluxe() = default;

Ref<NSString> NSDateFormatterDeluxe::stringForObjectValue(const NSObject* object) const
{
    if (!object)
        return _stringForNilObject;
    return super::stringForObjectValue(object);
}

void NSDateFormatterDeluxe::setStringForNilObject(Ref<NSString> string)
{
    _stringForNilObject = std::move(string);
}

void NSDateFormatterDeluxe::writeToArchiver(QLArchiver& archiver)
{
    ql::writeDateFormatterToArchiver(*this, archiver);
    archiver.writeStringWithName(_stringForNilObject.get(), "NilObjectString");
}

void NSDateFormatterDeluxe::initWithArchiver(QLArchiver& archiver)
{
    ql::initDateFormatterWithArchiver(*this, archiver);
    // An archive without this entry leaves the field as it was, which is nil on a newly made
    // formatter.
    if (archiver.hasValueNamed("NilObjectString"))
        _stringForNilObject = archiver.readNSStringWithName("NilObjectString");
}
