// NSNotificationCenter: delivers posted notifications to the observers registered for their
// name and object. Observers are not retained: each removes itself before it dies.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/SEL.h"

#include <functional>
#include <memory>
#include <vector>

class NSDictionary;
class NSString;

class QL_EXPORT NSNotificationCenter : public NSObject {
    QL_OBJECT(NSNotificationCenter, NSObject)
protected:
    NSNotificationCenter();
    NSNotificationCenter(const NSNotificationCenter&) = default;

public:
    using Callback = std::function<void(NSNotification& notification)>;

    ~NSNotificationCenter() override;

    // The process's center; single-threaded by design.
    static Ref<NSNotificationCenter> defaultCenter();

    // The observer's method for the selector (registered, taking the notification as its one
    // object argument) receives the notifications of that name from that object; a nil name or
    // object matches any. The object is compared by identity and not retained.
    void addObserver(NSObject* observer, SEL selector, const NSString* name, const NSObject* object);
    // The same with a callback; the observer is only the key that removes it.
    void addObserver(const void* observer, Callback callback, const NSString* name, const NSObject* object);
    // Every registration of the observer, or those for the name and object (nil: any).
    // Safe from within a delivery: a removed observer receives nothing more.
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const NSString* name, const NSObject* object);

    // Delivers to the observers registered when the post begins, in the order they registered.
    void postNotification(const Ref<NSNotification>& notification);
    void postNotificationName(Ref<NSString> name, Ref<NSObject> object, Ref<NSDictionary> userInfo = nullptr);

private:
    struct Observation {
        const void* observer; // not retained: the observer removes itself before it dies
        Ref<NSString> name;
        const NSObject* object; // not retained: compared by identity only
        NSObject* target; // not retained: the observer itself, for the selector form
        SEL selector;
        Callback callback;
        bool removed = false;
    };

    static bool matchesFilter(const Observation& observation, const NSString* name, const NSObject* object);

    std::vector<std::shared_ptr<Observation>> _observations;
};
