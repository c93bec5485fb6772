/*
 * Builds a table from byte code to glyph name out of a dictionary that runs the other way, from
 * name to code. The keys are walked in sorted order, each value is reduced to a byte, and the name
 * is stored unless its code already has one.
 */
#include "platform/dps/DPSEncodingVector.h"

#include "platform/dps/DPSPostScriptSyntax.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"

#include <optional>

namespace {

std::optional<unsigned char> codeOfValue(const NSObject* value)
{
    std::optional<long long> code;
    if (const auto* number = dynamic_cast<const NSNumber*>(value))
        code = number->longLongValue();
    else if (const auto* text = dynamic_cast<const NSString*>(value))
        code = ql::parseInteger(text->UTF8String());
    // The range is tested before narrowing, since a cast alone would turn 256 into 0.
    if (!code || *code < 0 || *code > 255)
        return std::nullopt;
    return static_cast<unsigned char>(*code);
}

} // namespace

DPSEncodingVector::DPSEncodingVector()
{
    _names.fill(".notdef");
}

DPSEncodingVector DPSEncodingVector::vectorWithGlyphCodes(const NSDictionary& glyphCodes)
{
    DPSEncodingVector vector;
    std::array<bool, 256> taken {};
    Ref<NSArray> names = glyphCodes.allKeys()->sortedArrayUsingSelector(SEL("compare:"));
    for (const Ref<NSObject>& key : *names) {
        auto name = ref_cast<NSString>(key);
        if (!name)
            continue;
        std::optional<unsigned char> code = codeOfValue(glyphCodes.objectForKey(key.get()).get());
        if (!code || taken[*code])
            continue;
        // A code counts as taken only once a name was stored: if the first of two names for 32 is
        // refused, the second still gets it.
        taken[*code] = vector.setGlyphNameForCode(name->UTF8String(), *code);
    }
    return vector;
}

bool DPSEncodingVector::setGlyphNameForCode(std::string_view name, unsigned char code)
{
    if (!ql::isPlainPostScriptName(name))
        return false;
    _names[code] = std::string(name);
    return true;
}
