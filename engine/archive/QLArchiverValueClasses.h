// The records of the platform's value classes: registers those classes as archivable, their
// writers and readers, their "newWithArchiver:" class methods and the class names older
// templates carry for them. The functions below are those writers and readers; a subclass of a
// value class that archives (the engine's formatters) calls them for its superclass's keys.
#pragma once

#include "platform/foundation/NSObject.h"

class NSArray;
class NSAttributedString;
class NSDateFormatter;
class NSDictionary;
class NSMutableString;
class NSNumber;
class NSNumberFormatter;
class NSSet;
class NSString;
class NSValue;
class QLArchiver;

namespace ql {

void registerArchiveValueClasses();

// "Item0", "Item1", ...; a record reads as a new mutable array.
void writeArrayToArchiver(NSArray& array, QLArchiver& archiver);
Ref<NSObject> newArrayWithArchiver(QLArchiver& archiver);
// "String", "Attributes" (every run's dictionary) and "Indexes" (each run's start); a record
// reads as a new mutable attributed string.
void writeAttributedStringToArchiver(NSAttributedString& string, QLArchiver& archiver);
Ref<NSObject> newAttributedStringWithArchiver(QLArchiver& archiver);
// "Format" and "NatLang"; a record reads as an instance of its own class.
void writeDateFormatterToArchiver(NSDateFormatter& formatter, QLArchiver& archiver);
void initDateFormatterWithArchiver(NSDateFormatter& formatter, QLArchiver& archiver);
// "Key0"/"Val0", ... for the entries whose values are archivable; string keys are written as
// strings, and when any key is not a string "NonStandardKeyClass" marks keys written as
// objects. A record reads as a new mutable dictionary.
void writeDictionaryToArchiver(NSDictionary& dictionary, QLArchiver& archiver);
Ref<NSObject> newDictionaryWithArchiver(QLArchiver& archiver);
// "ObjCType" and "Value" (the decimal text).
void writeNumberToArchiver(NSNumber& number, QLArchiver& archiver);
Ref<NSObject> newNumberWithArchiver(QLArchiver& archiver);
// "Format", "ThousandsSeperator", "DecimalSeparator", "Localize", "HasThousandSeparators";
// every number-formatter record reads as an NSNumberFormatterDeluxe.
void writeNumberFormatterToArchiver(NSNumberFormatter& formatter, QLArchiver& archiver);
void initNumberFormatterWithArchiver(NSNumberFormatter& formatter, QLArchiver& archiver);
Ref<NSObject> newNumberFormatterWithArchiver(QLArchiver& archiver);
// "Item0", "Item1", ... in enumeration order; a record reads as a new mutable set.
void writeSetToArchiver(NSSet& set, QLArchiver& archiver);
Ref<NSObject> newSetWithArchiver(QLArchiver& archiver);
// "String"; a record of any string class reads as an immutable string, and a mutable string
// read into takes its content from "String".
void writeStringToArchiver(NSString& string, QLArchiver& archiver);
Ref<NSObject> newStringWithArchiver(QLArchiver& archiver);
void initMutableStringWithArchiver(NSMutableString& string, QLArchiver& archiver);
// "Type" and "Object"; only values that hold an object can be written.
void writeValueToArchiver(NSValue& value, QLArchiver& archiver);
Ref<NSObject> newValueWithArchiver(QLArchiver& archiver);

} // namespace ql
