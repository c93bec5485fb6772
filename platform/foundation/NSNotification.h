// NSNotification: what a notification center delivers: a name, the object that posted it and an
// optional dictionary of details. All three are retained.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

class NSDictionary;
class NSString;

class QL_EXPORT NSNotification : public NSObject {
    QL_OBJECT(NSNotification, NSObject)
public:
    ~NSNotification() override;

    static Ref<NSNotification> notificationWithName(Ref<NSString> name, Ref<NSObject> object,
                                                    Ref<NSDictionary> userInfo = nullptr);

    const Ref<NSString>& name() const { return _name; }
    const Ref<NSObject>& object() const { return _object; }
    const Ref<NSDictionary>& userInfo() const { return _userInfo; }

    Ref<NSString> description() const override;

protected:
    NSNotification(Ref<NSString> name, Ref<NSObject> object, Ref<NSDictionary> userInfo);
    NSNotification(const NSNotification& other) = default;

private:
    Ref<NSString> _name;
    Ref<NSObject> _object;
    Ref<NSDictionary> _userInfo;
};
