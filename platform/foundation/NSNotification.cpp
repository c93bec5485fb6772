/*
 * Builds and describes a notification: the factory moves its three arguments through the
 * constructor into the members, which nothing here changes afterwards. The description prints them
 * in the order name, object, details.
 */
#include "platform/foundation/NSNotification.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSString.h"

NSNotification::NSNotification(Ref<NSString> name, Ref<NSObject> object, Ref<NSDictionary> userInfo)
    : _name(std::move(name))
    , _object(std::move(object))
    , _userInfo(std::move(userInfo))
{
}

NSNotification::~NSNotification() = default;

Ref<NSNotification> NSNotification::notificationWithName(Ref<NSString> name, Ref<NSObject> object,
                                                         Ref<NSDictionary> userInfo)
{
    return make<NSNotification>(std::move(name), std::move(object), std::move(userInfo));
}

Ref<NSString> NSNotification::description() const
{
    return NSString::stringWithFormat("<NSNotification: %@ object: %@ userInfo: %@>", _name, _object, _userInfo);
}
