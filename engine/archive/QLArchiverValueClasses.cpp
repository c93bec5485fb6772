/*
 * Connects the platform's value classes to the archiver through registration calls alone; no
 * archive is read or written here. registerArchiveValueClasses first names the classes an archive
 * may build, then attaches the functions that read and write them, and last adds the other names
 * under which their records may appear. A record's class name leads, directly or through an alias,
 * to one of these classes and from there to its reading function. The registrations are static and
 * shared by all archivers, so they must be in place before the first archive holding such values
 * is read or written.
 */
#include "engine/archive/QLArchiverValueClasses.h"

#include "engine/archive/QLArchiver.h"
#include "engine/archive/QLArchiving.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSFormatter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSNumberFormatter.h"
#include "platform/foundation/NSSet.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSValue.h"

#include <initializer_list>

namespace {

using Reader = Ref<NSObject> (*)(QLArchiver&);

// Wraps a plain function as the class method. The lambda copies the function pointer, so it stays
// valid after this call returns.
void registerReader(Class* record, Reader reader)
{
    record->addClassMethod(SEL("newWithArchiver:"), [reader](std::span<const Value> arguments) {
        // The count is tested before the first argument is touched. The cast gives null for nil as
        // well as for an object of another class, so all three mistakes end in the same exception.
        auto* archiver = arguments.size() == 1 ? dynamic_cast<QLArchiver*>(arguments[0].objectValue().get()) : nullptr;
        if (!archiver)
            NSException::raise(NSInvalidArgumentException, "newWithArchiver: takes one archiver");
        return Value::ofObject(reader(*archiver));
    });
}

// The concrete classes older platforms (NeXT, Apple's Core Foundation bridge, GNUstep) reported
// for their values; a template names whichever one made the value.
void registerAliases(Class* record, std::initializer_list<const char*> aliases)
{
    // The aliases share one class record: "GSCString" and "NSPathStore2" both lead to NSString and
    // so to its reader.
    for (const char* alias : aliases)
        QLArchiver::registerArchivableClassAlias(alias, record);
}

} // namespace

namespace ql {

// A further value class needs an entry in the class list, a reading function and a writer, plus
// aliases for other names it was stored under. A reader without the list entry is not enough,
// since only registered classes are built from an archive.
void registerArchiveValueClasses()
{
    // Made known as a class but not as an archivable one; its date and number subclasses are
    // listed below in their own right.
    Class::registerClass(NSFormatter::staticClass());
    // The mutable classes are listed beside their superclasses because a record carries the
    // nearest registered name: without its own entry, an NSMutableArray would be written as
    // "NSArray".
    for (Class* record : {NSArray::staticClass(), NSAttributedString::staticClass(), NSDateFormatter::staticClass(),
                          NSDictionary::staticClass(), NSMutableArray::staticClass(),
                          NSMutableAttributedString::staticClass(), NSMutableDictionary::staticClass(),
                          NSMutableSet::staticClass(), NSMutableString::staticClass(), NSNumber::staticClass(),
                          NSNumberFormatter::staticClass(), NSSet::staticClass(), NSString::staticClass(),
                          NSValue::staticClass()})
        QLArchiver::registerArchivableClass(record);

    // Subclasses find these through their superclass: a mutable string record reads as a string.
    registerReader(NSArray::staticClass(), newArrayWithArchiver);
    registerReader(NSAttributedString::staticClass(), newAttributedStringWithArchiver);
    registerReader(NSDictionary::staticClass(), newDictionaryWithArchiver);
    // NSNumber is a subclass of NSValue, so without a method of its own it would inherit
    // newValueWithArchiver.
    registerReader(NSNumber::staticClass(), newNumberWithArchiver);
    registerReader(NSNumberFormatter::staticClass(), newNumberFormatterWithArchiver);
    registerReader(NSSet::staticClass(), newSetWithArchiver);
    registerReader(NSString::staticClass(), newStringWithArchiver);
    registerReader(NSValue::staticClass(), newValueWithArchiver);

    // Only the function is passed from here on, so the class served has to follow from the
    // function itself.
    registerArchiveWriter(writeArrayToArchiver);
    registerArchiveWriter(writeAttributedStringToArchiver);
    registerArchiveWriter(writeDateFormatterToArchiver);
    // Date formatters get no "newWithArchiver:" above; this init function is their reading side.
    registerArchiveReader(initDateFormatterWithArchiver);
    registerArchiveWriter(writeDictionaryToArchiver);
    registerArchiveWriter(writeNumberToArchiver);
    registerArchiveWriter(writeNumberFormatterToArchiver);
    registerArchiveReader(initNumberFormatterWithArchiver);
    registerArchiveWriter(writeSetToArchiver);
    registerArchiveWriter(writeStringToArchiver);
    // Mutable strings get this besides the class method inherited from NSString; the mutable
    // collections have only the inherited one.
    registerArchiveReader(initMutableStringWithArchiver);
    registerArchiveWriter(writeValueToArchiver);

    // Names of mutable strings lead to NSString too, so "GSMutableString" does not select
    // NSMutableString.
    registerAliases(NSString::staticClass(),
                    {"NSCFString", "__NSCFString", "NSCFConstantString", "__NSCFConstantString", "NSConstantString",
                     "NXConstantString", "NSCString", "NSGCString", "NSInlineCString", "NSSimpleCString",
                     "NSMutableCString", "NSGMutableCString", "NSUniString", "NSMutableUniString",
                     "NSLocalizableString", "NSPathStore2", "NSTaggedPointerString", "NSPlaceholderString",
                     "NSPlaceholderMutableString", "NSPiggyBackString", "GSCString", "GSCInlineString",
                     "GSCBufferString", "GSCSubString", "GSMutableString", "GSUnicodeString", "GSUnicodeInlineString",
                     "GSUnicodeBufferString", "GSUnicodeSubString"});
    registerAliases(NSArray::staticClass(),
                    {"NSCFArray", "__NSCFArray", "__NSArrayI", "__NSArrayM", "__NSArray0", "__NSSingleObjectArrayI",
                     "__NSArrayReversed", "__NSFrozenArrayM", "NSInlineArray", "NSGArray", "NSGMutableArray",
                     "NSConstantArray", "NSPlaceholderArray", "NSPlaceholderMutableArray", "GSArray", "GSInlineArray",
                     "GSMutableArray", "GSPlaceholderArray"});
    registerAliases(NSDictionary::staticClass(),
                    {"NSCFDictionary", "__NSCFDictionary", "__NSDictionaryI", "__NSDictionaryM", "__NSDictionary0",
                     "__NSSingleEntryDictionaryI", "__NSFrozenDictionaryM", "NSGDictionary", "NSGMutableDictionary",
                     "NSSimpleAttributeDictionary", "NSAttributeDictionary", "NSSharedKeyDictionary",
                     "NSPlaceholderDictionary", "NSPlaceholderMutableDictionary", "GSDictionary",
                     "GSMutableDictionary"});
    // "NSCountedSet" is treated as a plain NSSet, not as a class that counts its members.
    registerAliases(NSSet::staticClass(),
                    {"NSCFSet", "__NSCFSet", "__NSSetI", "__NSSetM", "__NSSingleObjectSetI", "__NSFrozenSetM",
                     "NSGSet", "NSGMutableSet", "NSCountedSet", "NSPlaceholderSet", "NSPlaceholderMutableSet", "GSSet",
                     "GSMutableSet", "GSCountedSet"});
    // Booleans, decimals and every width share the NSNumber reader; the alias itself passes on no
    // numeric type.
    registerAliases(NSNumber::staticClass(),
                    {"NSCFNumber", "__NSCFNumber", "NSCFBoolean", "__NSCFBoolean", "NSConcreteNumber",
                     "NSDecimalNumber", "NSPlaceholderNumber", "NSBoolNumber", "NSCharNumber", "NSUCharNumber",
                     "NSShortNumber", "NSUShortNumber", "NSIntNumber", "NSUIntNumber", "NSLongNumber", "NSULongNumber",
                     "NSLongLongNumber", "NSULongLongNumber", "NSFloatNumber", "NSDoubleNumber"});
    registerAliases(NSValue::staticClass(),
                    {"NSConcreteValue", "NSConcreteObjCValue", "NSNonretainedObjectValue", "NSPlaceholderValue",
                     "GSValue", "GSObjectValue", "GSNonretainedObjectValue", "QLObjectValue"});
    // A record named "NSTextStorage" is read as an attributed string, not as a text storage.
    registerAliases(NSAttributedString::staticClass(),
                    {"NSConcreteAttributedString", "NSConcreteMutableAttributedString", "NSCFAttributedString",
                     "__NSCFAttributedString", "NSTextStorage", "NSConcreteTextStorage", "GSAttributedString",
                     "GSMutableAttributedString"});
}

} // namespace ql
