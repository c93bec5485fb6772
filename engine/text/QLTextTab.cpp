/*
 * Saves a tab stop as a class name, a location and a type, and reads the two numbers back under
 * the same keys.
 */
#include "engine/text/QLTextTab.h"

#include "engine/archive/QLArchiver.h"

QLTextTab::~QLTextTab() = default;

void QLTextTab::writeToArchiver(QLArchiver& archiver)
{
    archiver.currentDict()->setObjectForKey(NSString::stringWithUTF8String("NSTextTab"), "Class");
    archiver.writeFloatWithName(_location, "Location");
    archiver.writeIntWithName(_type, "Type");
}

void QLTextTab::initWithArchiver(QLArchiver& archiver)
{
    _location = archiver.readFloatWithName("Location");
    _type = archiver.readIntWithName("Type");
}
