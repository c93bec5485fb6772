/*
 * Converts database values into the objects an attribute promises. The class name given at
 * construction is resolved once to an EOValueClass, and the static conversion then needs only that
 * and the stored value. Numbers, text and blobs each take their own route, and a combination with
 * no sensible reading yields nil rather than an exception.
 */
#include "platform/eof/EOAttribute.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNumber.h"

#include <sqlite3.h>

namespace {

using ColumnType = ql::SQLiteConnection::ColumnType;
using StoredValue = ql::SQLiteConnection::StoredValue;

// Nil and unknown names both fall back to Stored, so a misspelt class name raises nothing and
// values keep their database type.
EOValueClass valueClassNamed(const NSString* name)
{
    if (!name)
        return EOValueClass::Stored;
    if (name->isEqualToString("NSString"))
        return EOValueClass::String;
    if (name->isEqualToString("NSNumber"))
        return EOValueClass::Number;
    if (name->isEqualToString("NSDate"))
        return EOValueClass::Date;
    if (name->isEqualToString("NSData"))
        return EOValueClass::Data;
    return EOValueClass::Stored;
}

// Integers are tried first because a double cannot hold every 64-bit integer: 9007199254740993
// would lose its last digit. Text such as "4.5" goes on to the double, and other text gives nil.
Ref<NSObject> numberFromText(std::string_view text)
{
    if (std::optional<long long> integer = ql::parseInteger(text))
        return NSNumber::numberWithLongLong(*integer);
    if (std::optional<double> real = ql::parseDouble(text))
        return NSNumber::numberWithDouble(*real);
    return nullptr;
}

Ref<NSObject> objectForStoredValue(const StoredValue& stored)
{
    switch (stored.type) {
    case ColumnType::Integer: return NSNumber::numberWithLongLong(stored.integer);
    case ColumnType::Real: return NSNumber::numberWithDouble(stored.real);
    case ColumnType::Text: return NSString::stringWithUTF8String(stored.bytes);
    case ColumnType::Blob: return NSData::dataWithBytes(stored.bytes);
    case ColumnType::Null: return nullptr;
    }
    return nullptr;
}

// The text SQLite gives for a stored number when asked for text.
std::string numberText(const StoredValue& stored)
{
    if (stored.type == ColumnType::Integer)
        return std::to_string(stored.integer);
    char text[40];
    // The "!" flag keeps a decimal point, so a real 3 reads "3.0" while an integer 3 reads "3".
    // SQLite's formatter also ignores the locale, unlike the C library's.
    sqlite3_snprintf(sizeof text, text, "%!.15g", stored.real);
    return text;
}

} // namespace

// The class is resolved from the member, not the parameter, which has been moved from by then.
// This relies on _valueClass being declared after _valueClassName.
EOAttribute::EOAttribute(Ref<NSString> name, Ref<NSString> columnName, Ref<NSString> valueClassName,
                         Ref<NSString> externalType)
    : EOProperty(std::move(name))
    , _columnName(std::move(columnName))
    , _valueClassName(std::move(valueClassName))
    , _externalType(std::move(externalType))
    , _valueClass(valueClassNamed(_valueClassName.get()))
{
}

EOAttribute::~EOAttribute() = default;

Ref<NSObject> EOAttribute::valueForStoredValue(const StoredValue& stored, EOValueClass valueClass)
{
    // NULL leaves first, so below a value that is not a number is text or a blob and has its
    // content in bytes.
    ColumnType type = stored.type;
    if (type == ColumnType::Null)
        return nullptr;
    bool isNumber = type == ColumnType::Integer || type == ColumnType::Real;
    switch (valueClass) {
    case EOValueClass::Stored: return objectForStoredValue(stored);
    case EOValueClass::String:
        return isNumber ? NSString::stringWithUTF8String(numberText(stored)) : NSString::stringWithUTF8String(stored.bytes);
    // A number becomes the bytes of its text, not its binary form: integer 12 gives the two bytes
    // "12".
    case EOValueClass::Data: return isNumber ? NSData::dataWithBytes(numberText(stored)) : NSData::dataWithBytes(stored.bytes);
    case EOValueClass::Number:
        if (isNumber)
            return objectForStoredValue(stored);
        // A blob is not read as a number, even when its bytes are digits; the date case treats
        // blobs likewise.
        return type == ColumnType::Text ? numberFromText(stored.bytes) : nullptr;
    case EOValueClass::Date:
        // Integer 86400 becomes midnight UTC on 2 January 1970; fractions of a second survive only
        // in a real.
        if (isNumber)
            return NSDate::dateWithTimeIntervalSince1970(type == ColumnType::Integer ? static_cast<double>(stored.integer)
                                                                                     : stored.real);
        return type == ColumnType::Text ? NSDate::dateWithISO8601String(stored.bytes) : nullptr;
    }
    return nullptr;
}
