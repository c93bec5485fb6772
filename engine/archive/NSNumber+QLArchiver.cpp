// NSNumber(QLArchiver): number records, "ObjCType" and "Value".
#include "engine/archive/QLArchiverValueClasses.h"

#include "engine/archive/QLArchiver.h"
#include "engine/archive/QLArchiving.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/Format.h"

#include <charconv>
#include <climits>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Unsigned values above the signed range must not saturate; negative text wraps as a C cast
// would.
unsigned long long unsignedValueOfPrefix(std::string_view text)
{
    // from_chars skips no blanks and takes no plus sign, so both are removed by hand: "  +42" is
    // parsed as "42".
    std::size_t start = text.find_first_not_of(" \t\n\r\f\v");
    // Empty or blank text reads as 0.
    if (start == std::string_view::npos)
        return 0;
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    unsigned long long value = 0;
    // Parsing stops at the first character that is not a digit, so "12.7" gives 12.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc())
        return value;
    // Too many digits clamp to the top of the range: 18446744073709551616, one past it, gives
    // ULLONG_MAX.
    if (error == std::errc::result_out_of_range)
        return ULLONG_MAX;
    // Reached when no digit comes first, as in "-1". from_chars refuses a minus sign for unsigned
    // types, so the signed reading gives -1 and the cast wraps it to 18446744073709551615.
    return static_cast<unsigned long long>(ql::longLongValueOfPrefix(text));
}

} // namespace

void ql::writeNumberToArchiver(NSNumber& number, QLArchiver& archiver)
{
    // The type code is stored beside the text because "5" alone does not tell an int from a
    // double.
    archiver.writeStringWithName(NSString::stringWithUTF8String(number.objCType()).get(), "ObjCType");
    archiver.writeStringWithName(number.description().get(), "Value");
}

Ref<NSObject> ql::newNumberWithArchiver(QLArchiver& archiver)
{
    Ref<NSString> typeText = archiver.readNSStringWithName("ObjCType");
    Ref<NSString> valueText = archiver.readNSStringWithName("Value");
    std::string type = typeText ? typeText->UTF8String() : std::string();
    std::string text = valueText ? valueText->UTF8String() : std::string();
    Ref<NSNumber> number;
    // The code picks the constructor, so the number comes back with the C type it was written
    // with. Text too large for a narrow type is cut down by the cast: "300" under "C" becomes 44,
    // which is 300 - 256.
    if (type == "i")
        number = NSNumber::numberWithInt(ql::intValueOfPrefix(text));
    else if (type == "s")
        number = NSNumber::numberWithShort(static_cast<short>(ql::intValueOfPrefix(text)));
    else if (type == "c")
        number = NSNumber::numberWithChar(static_cast<signed char>(ql::intValueOfPrefix(text)));
    else if (type == "l")
        number = NSNumber::numberWithLong(static_cast<long>(ql::longLongValueOfPrefix(text)));
    else if (type == "q")
        number = NSNumber::numberWithLongLong(ql::longLongValueOfPrefix(text));
    else if (type == "I")
        number = NSNumber::numberWithUnsignedInt(static_cast<unsigned>(unsignedValueOfPrefix(text)));
    else if (type == "S")
        number = NSNumber::numberWithUnsignedShort(static_cast<unsigned short>(unsignedValueOfPrefix(text)));
    else if (type == "C")
        number = NSNumber::numberWithUnsignedChar(static_cast<unsigned char>(unsignedValueOfPrefix(text)));
    else if (type == "L")
        number = NSNumber::numberWithUnsignedLong(static_cast<unsigned long>(unsignedValueOfPrefix(text)));
    else if (type == "Q")
        number = NSNumber::numberWithUnsignedLongLong(unsignedValueOfPrefix(text));
    else if (type == "f")
        number = NSNumber::numberWithFloat(static_cast<float>(ql::doubleValueOfPrefix(text)));
    else if (type == "d")
        number = NSNumber::numberWithDouble(ql::doubleValueOfPrefix(text));
    if (!number) {
        // Any other type falls back to the default reading, which raises.
        ql::raiseCannotUnarchive(*NSNumber::numberWithInt(0));
    }
    // A number holds no other objects, so nothing in its record can refer back to it and
    // remembering it this late is enough.
    archiver.rememberObject(number.get());
    return number;
}
