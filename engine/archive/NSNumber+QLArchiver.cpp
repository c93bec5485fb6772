// NSNumber(QLArchiver): number records, "ObjCType" and "Value".
#include "platform/foundation/NSNumber.h"

#include "engine/archive/QLArchiver.h"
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
    std::size_t start = text.find_first_not_of(" \t\n\r\f\v");
    if (start == std::string_view::npos)
        return 0;
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    unsigned long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc())
        return value;
    if (error == std::errc::result_out_of_range)
        return ULLONG_MAX;
    return static_cast<unsigned long long>(ql::longLongValueOfPrefix(text));
}

} // namespace

void NSNumber::writeToArchiver(QLArchiver& archiver)
{
    archiver.writeStringWithName(NSString::stringWithUTF8String(objCType()).get(), "ObjCType");
    archiver.writeStringWithName(description().get(), "Value");
}

Ref<NSObject> NSNumber::newWithArchiver(QLArchiver& archiver)
{
    Ref<NSString> typeText = archiver.readNSStringWithName("ObjCType");
    Ref<NSString> valueText = archiver.readNSStringWithName("Value");
    std::string type = typeText ? typeText->UTF8String() : std::string();
    std::string text = valueText ? valueText->UTF8String() : std::string();
    Ref<NSNumber> number;
    if (type == "i")
        number = numberWithInt(ql::intValueOfPrefix(text));
    else if (type == "s")
        number = numberWithShort(static_cast<short>(ql::intValueOfPrefix(text)));
    else if (type == "c")
        number = numberWithChar(static_cast<signed char>(ql::intValueOfPrefix(text)));
    else if (type == "l")
        number = numberWithLong(static_cast<long>(ql::longLongValueOfPrefix(text)));
    else if (type == "q")
        number = numberWithLongLong(ql::longLongValueOfPrefix(text));
    else if (type == "I")
        number = numberWithUnsignedInt(static_cast<unsigned>(unsignedValueOfPrefix(text)));
    else if (type == "S")
        number = numberWithUnsignedShort(static_cast<unsigned short>(unsignedValueOfPrefix(text)));
    else if (type == "C")
        number = numberWithUnsignedChar(static_cast<unsigned char>(unsignedValueOfPrefix(text)));
    else if (type == "L")
        number = numberWithUnsignedLong(static_cast<unsigned long>(unsignedValueOfPrefix(text)));
    else if (type == "Q")
        number = numberWithUnsignedLongLong(unsignedValueOfPrefix(text));
    else if (type == "f")
        number = numberWithFloat(static_cast<float>(ql::doubleValueOfPrefix(text)));
    else if (type == "d")
        number = numberWithDouble(ql::doubleValueOfPrefix(text));
    if (!number) {
        // Any other type falls back to the default reading, which raises.
        numberWithInt(0)->NSObject::initWithArchiver(archiver);
        return nullptr;
    }
    archiver.rememberObject(number.get());
    return number;
}
