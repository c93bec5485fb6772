// The records of the platform's value classes: registers those classes as archivable, their
// writers and readers, their "newWithArchiver:" class methods and the class names older
// templates carry for them. The functions below are those writers and readers; a subclass of a
// value class that archives (the engine's formatters) calls them for its superclass's keys.
#pragma once

#include "platform/foundation/Export.h"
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

QL_EXPORT void registerArchiveValueClasses();

// "Item0", "Item1", ...; a record reads as a new mutable array.
QL_EXPORT void writeArrayToArchiver(NSArray& array, QLArchiver& archiver);
QL_EXPORT Ref<NSObject> newArrayWithArchiver(QLArchiver& archiver);
// "String", "Attributes" (every run's dictionary) and "Indexes" (each run's start); a record
// reads as a new mutable attributed string.
QL_EXPORT void writeAttributedStringToArchiver(NSAttributedString& string, QLArchiver& archiver);
QL_EXPORT Ref<NSObject> newAttributedStringWithArchiver(QLArchiver& archiver);
// "Format" and "NatLang"; a record reads as an instance of its own class.
QL_EXPORT void writeDateFormatterToArchiver(NSDateFormatter& formatter, QLArchiver& archiver);
QL_EXPORT void initDateFormatterWithArchiver(NSDateFormatter& formatter, QLArchiver& archiver);
// "Key0"/"Val0", ... for the entries whose values are archivable; string keys are written as
// strings, and when any key is not a string "NonStandardKeyClass" marks keys written as
// objects. A record reads as a new mutable dictionary.
QL_EXPORT void writeDictionaryToArchiver(NSDictionary& dictionary, QLArchiver& archiver);
QL_EXPORT Ref<NSObject> newDictionaryWithArchiver(QLArchiver& archiver);
// "ObjCType" and "Value" (the decimal text).
QL_EXPORT void writeNumberToArchiver(NSNumber& number, QLArchiver& archiver);
QL_EXPORT Ref<NSObject> newNumberWithArchiver(QLArchiver& archiver);
// "Format", "ThousandsSeperator", "DecimalSeparator", "Localize", "HasThousandSeparators";
// every number-formatter record reads as an NSNumberFormatterDeluxe.
QL_EXPORT void writeNumberFormatterToArchiver(NSNumberFormatter& formatter, QLArchiver& archiver);
QL_EXPORT void initNumberFormatterWithArchiver(NSNumberFormatter& formatter, QLArchiver& archiver);
QL_EXPORT Ref<NSObject> newNumberFormatterWithArchiver(QLArchiver& archiver);
// "Item0", "Item1", ... in enumeration order; a record reads as a new mutable set.
QL_EXPORT void writeSetToArchiver(NSSet& set, QLArchiver& archiver);
QL_EXPORT Ref<NSObject> newSetWithArchiver(QLArchiver& archiver);
// "String"; a record of any string class reads as an immutable string, and a mutable string
// read into takes its content from "String".
QL_EXPORT void writeStringToArchiver(NSString& string, QLArchiver& archiver);
QL_EXPORT Ref<NSObject> newStringWithArchiver(QLArchiver& archiver);
QL_EXPORT void initMutableStringWithArchiver(NSMutableString& string, QLArchiver& archiver);
// "Type" and "Object"; only values that hold an object can be written.
QL_EXPORT void writeValueToArchiver(NSValue& value, QLArchiver& archiver);
QL_EXPORT Ref<NSObject> newValueWithArchiver(QLArchiver& archiver);

} // namespace ql
