/*
 * Supplies the default formatter behaviour: the attributed text and the editing text both come
 * from the virtual stringForObjectValue, so a subclass that overrides only that method changes all
 * three answers.
 */
#include "platform/foundation/NSFormatter.h"

#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSString.h"

NSFormatter::~NSFormatter() = default;

Ref<NSString> NSFormatter::stringForObjectValue(const NSObject*) const
{
    return nullptr;
}

Ref<NSAttributedString> NSFormatter::attributedStringForObjectValue(const NSObject* object,
                                                                    const NSDictionary* defaultAttributes) const
{
    Ref<NSString> string = stringForObjectValue(object);
    if (!string)
        return nullptr;
    // The Ref holds a non-const pointer, hence the const_cast; the attributes are passed on, not
    // changed here.
    return NSAttributedString::attributedStringWithString(*string,
                                                          Ref<NSDictionary>(const_cast<NSDictionary*>(defaultAttributes)));
}

Ref<NSString> NSFormatter::editingStringForObjectValue(const NSObject* object) const
{
    return stringForObjectValue(object);
}
