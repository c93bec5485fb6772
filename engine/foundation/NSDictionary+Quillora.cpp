// NSDictionary(Quillora): dictionaries from string pairs, and the archive text as data.
#include "platform/foundation/NSDictionary.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSPropertyList.h"

Ref<NSDictionary> NSDictionary::dictionaryFromStringArray(const NSArray& strings)
{
    auto dictionary = NSMutableDictionary::dictionary();
    for (NSUInteger i = 0; i + 1 < strings.count(); i += 2)
        dictionary->setObjectForKey(strings.objectAtIndex(i + 1), strings.objectAtIndex(i));
    return dictionary;
}

Ref<NSData> NSDictionary::data() const
{
    return description()->dataUsingEncoding(NSNEXTSTEPStringEncoding, true);
}

Ref<NSDictionary> NSDictionary::dictionaryWithData(const NSData* data)
{
    if (!data)
        return nullptr;
    Ref<NSString> text = NSString::stringWithBytes(data->view(), NSNEXTSTEPStringEncoding);
    if (!text)
        return nullptr;
    try {
        return ref_cast<NSDictionary>(ql::propertyListFromString(*text));
    } catch (const NSException&) {
        return nullptr;
    }
}

Ref<NSObject> NSDictionary::anyObject() const
{
    return _entries.empty() ? nullptr : _entries.front().second;
}
