// NSDictionary(Quillora): dictionaries from string pairs, and the archive text as data.
#include "engine/foundation/NSDictionary+Quillora.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSPropertyList.h"

namespace ql {

Ref<NSDictionary> dictionaryFromStringArray(const NSArray& strings)
{
    auto dictionary = NSMutableDictionary::dictionary();
    // Adding to i instead of subtracting from the unsigned count keeps an empty array from
    // wrapping round. Five strings give the pairs 0-1 and 2-3, and a repeated key keeps its last
    // value.
    for (NSUInteger i = 0; i + 1 < strings.count(); i += 2)
        dictionary->setObjectForKey(strings.objectAtIndex(i + 1), strings.objectAtIndex(i));
    return dictionary;
}

Ref<NSData> data(const NSDictionary& dictionary)
{
    // Passing true permits lossy conversion, so a character the encoding lacks does not make the
    // whole conversion fail.
    return dictionary.description()->dataUsingEncoding(NSNEXTSTEPStringEncoding, true);
}

Ref<NSDictionary> dictionaryWithData(const NSData* data)
{
    if (!data)
        return nullptr;
    Ref<NSString> text = NSString::stringWithBytes(data->view(), NSNEXTSTEPStringEncoding);
    if (!text)
        return nullptr;
    try {
        // The checked cast turns a parsed array or string into nil, while a parse failure arrives
        // as an NSException and ends as nil below.
        return ref_cast<NSDictionary>(propertyListFromString(*text));
    } catch (const NSException&) {
        return nullptr;
    }
}

Ref<NSObject> anyObject(const NSDictionary& dictionary)
{
    // The count is tested first because front() needs at least one entry.
    return dictionary.count() == 0 ? nullptr : dictionary.entries().front().second;
}

} // namespace ql
