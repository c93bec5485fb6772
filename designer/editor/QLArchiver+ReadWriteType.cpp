/*
 * Moves one tagged value to or from a named archive entry, choosing the archiver call by the
 * value's kind. Writing switches on the kind that the value carries; reading first matches a type
 * code to a kind and then switches on that. No type code is written beside the value, so the
 * reader has to be given one that suits what was stored. Points and sizes share a pair of text
 * helpers, while the other kinds go straight to an archiver call.
 */
#include "designer/editor/QLArchiver+ReadWriteType.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

#include <optional>

namespace {

using Kind = Value::Kind;

// Points and sizes are written as the archive writes rectangles: numbers parted by spaces.
void writePair(QLArchiver& archiver, float first, float second, std::string_view name)
{
    // %g keeps up to six significant digits and drops trailing zeros, so 12.5 and 3 are stored as
    // "12.5 3".
    archiver.writeStringWithName(NSString::stringWithFormat("%g %g", first, second).get(), name);
}

std::pair<float, float> readPair(QLArchiver& archiver, std::string_view name)
{
    Ref<NSString> text = archiver.readNSStringWithName(name);
    // A null string gives a zero pair instead of raising, so the caller cannot tell it from a
    // stored "0 0".
    if (!text)
        return {0, 0};
    Ref<NSArray> parts = text->componentsSeparatedByString(*NSString::stringWithUTF8String(" "));
    // The split is on single spaces: "12.5 3" gives two parts, but a doubled space gives an empty
    // third one and the whole pair falls back to zero.
    if (parts->count() != 2)
        return {0, 0};
    return {static_cast<const NSString&>(*parts->objectAtIndex(0)).floatValue(),
            static_cast<const NSString&>(*parts->objectAtIndex(1)).floatValue()};
}

std::optional<Kind> kindOfTypeCode(std::string_view code)
{
    // A kind added here also needs a case in readType, whose default reads whatever is left as a
    // rectangle.
    static constexpr Kind supported[] = {Kind::Char,  Kind::UnsignedChar, Kind::Short, Kind::UnsignedShort,
                                         Kind::Int,   Kind::Float,        Kind::Double, Kind::Object,
                                         Kind::Point, Kind::Size,         Kind::Rect};
    for (Kind kind : supported) {
        if (code == Value::objCTypeForKind(kind))
            return kind;
    }
    return std::nullopt;
}

} // namespace

void ql::writeType(QLArchiver& archiver, const Value& value, std::string_view name)
{
    switch (value.kind()) {
    case Kind::Object:
        archiver.writeObjectWithName(value.objectValue().get(), name);
        return;
    case Kind::Bool:
    case Kind::Char:
    case Kind::UnsignedChar:
        // The cast makes bytes above 127 negative: an unsigned 200 is stored as -56. readType
        // casts back to unsigned char, which turns -56 into 200 again.
        archiver.writeIntWithName(static_cast<signed char>(value.intValue()), name);
        return;
    case Kind::Short:
    case Kind::UnsignedShort:
    case Kind::Int:
        archiver.writeIntWithName(value.intValue(), name);
        return;
    case Kind::Float:
        archiver.writeFloatWithName(value.floatValue(), name);
        return;
    case Kind::Double:
        archiver.writeDoubleWithName(value.doubleValue(), name);
        return;
    case Kind::Point:
        writePair(archiver, value.pointValue().x, value.pointValue().y, name);
        return;
    case Kind::Size:
        writePair(archiver, value.sizeValue().width, value.sizeValue().height, name);
        return;
    case Kind::Rect:
        archiver.writeRectWithName(value.rectValue(), name);
        return;
    default:
        // Reached before any archiver call, so nothing has been written under the name when the
        // exception leaves.
        NSException::raiseFormat(NSGenericException, "Error while writing type %@ (Not Supported)",
                                 NSString::stringWithUTF8String(value.objCType()));
    }
}

Value ql::readType(QLArchiver& archiver, std::string_view typeCode, std::string_view name)
{
    // The raise below must not return: reading an empty optional in the switch would be undefined.
    std::optional<Kind> kind = kindOfTypeCode(typeCode);
    if (!kind)
        NSException::raiseFormat(NSGenericException, "Error while reading type %@ (Not Supported)",
                                 NSString::stringWithUTF8String(std::string(typeCode)));
    switch (*kind) {
    case Kind::Object:
        return Value::ofObject(archiver.readObjectWithName(name));
    case Kind::Char:
        return Value::ofChar(static_cast<signed char>(archiver.readIntWithName(name)));
    case Kind::UnsignedChar:
        return Value::ofUnsignedChar(static_cast<unsigned char>(archiver.readIntWithName(name)));
    case Kind::Short:
        return Value::ofShort(static_cast<short>(archiver.readIntWithName(name)));
    case Kind::UnsignedShort:
        return Value::ofUnsignedShort(static_cast<unsigned short>(archiver.readIntWithName(name)));
    case Kind::Int:
        return Value::ofInt(archiver.readIntWithName(name));
    case Kind::Float:
        return Value::ofFloat(archiver.readFloatWithName(name));
    case Kind::Double:
        return Value::ofDouble(archiver.readDoubleWithName(name));
    case Kind::Point: {
        auto [x, y] = readPair(archiver, name);
        return Value::ofPoint(NSMakePoint(x, y));
    }
    case Kind::Size: {
        auto [width, height] = readPair(archiver, name);
        return Value::ofSize(NSMakeSize(width, height));
    }
    // Rect is the one kind in the supported list without a case of its own, so the default stands
    // for it.
    default:
        return Value::ofRect(archiver.readRectWithName(name));
    }
}
