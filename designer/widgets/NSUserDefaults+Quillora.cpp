/*
 * Splits a font into a name and a size under two keys derived from one base key, and rebuilds it
 * from them; reading and both ways of writing must keep the same two suffixes.
 */
#include "designer/widgets/NSUserDefaults+Quillora.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSFont.h"

namespace ql {

Ref<NSFont> fontForKey(const NSUserDefaults& defaults, const std::string& key)
{
    Ref<NSString> name = defaults.stringForKey(key + "Name");
    // Without a name the size is never read, so a size stored alone has no effect.
    if (!name)
        return nullptr;
    return NSFont::fontWithNameSize(*name, defaults.floatForKey(key + "Size"));
}

void setFontForKey(NSUserDefaults& defaults, const NSFont& font, const std::string& key)
{
    defaults.setObjectForKey(font.fontName(), key + "Name");
    defaults.setFloatForKey(font.pointSize(), key + "Size");
}

void registerFontForKey(NSUserDefaults& defaults, const NSFont& font, const std::string& key)
{
    // Values and keys pair up by position, so both arrays must keep the same order: a 12-point
    // font under "Body" registers its name as "BodyName" and "12.000000" as "BodySize".
    Ref<NSArray> values = NSArray::arrayWithObjects(
        {font.fontName(), NSString::stringWithUTF8String(formatText("%f", font.pointSize()))});
    Ref<NSArray> keys = NSArray::arrayWithObjects(
        {NSString::stringWithUTF8String(key + "Name"), NSString::stringWithUTF8String(key + "Size")});
    defaults.registerDefaults(*NSDictionary::dictionaryWithObjectsForKeys(*values, *keys));
}

} // namespace ql
