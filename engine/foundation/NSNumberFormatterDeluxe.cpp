/*
 * Extends the platform's number formatting with a text for nil and with the engine's own red. Nil
 * is answered before the platform's formatter is asked, and other values pass through to it.
 * Archiving stores the platform's record first and the nil text after it, under a separate name.
 */
#include "engine/foundation/NSNumberFormatterDeluxe.h"

#include "engine/archive/QLArchiver.h"
#include "engine/archive/QLArchiverValueClasses.h"
#include "engine/graphics/QLColor.h"

NSNumberFormatterDeluxe::~NSNumberFormatterDeluxe() = default;

Ref<NSString> NSNumberFormatterDeluxe::stringForObjectValue(const NSObject* object) const
{
    if (!object)
        return _stringForNilObject;
    return super::stringForObjectValue(object);
}

void NSNumberFormatterDeluxe::setStringForNilObject(Ref<NSString> string)
{
    _stringForNilObject = std::move(string);
}

Ref<NSObject> NSNumberFormatterDeluxe::_redColor() const
{
    return QLColor::redColor();
}

void NSNumberFormatterDeluxe::writeToArchiver(QLArchiver& archiver)
{
    ql::writeNumberFormatterToArchiver(*this, archiver);
    archiver.writeStringWithName(_stringForNilObject.get(), "NilObjectString");
}

void NSNumberFormatterDeluxe::initWithArchiver(QLArchiver& archiver)
{
    ql::initNumberFormatterWithArchiver(*this, archiver);
    // The name is tested first, so an archive lacking it leaves the current nil text untouched.
    if (archiver.hasValueNamed("NilObjectString"))
        _stringForNilObject = archiver.readNSStringWithName("NilObjectString");
}
