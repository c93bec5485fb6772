/*
 * Keeps registrations in one list and delivers each posted notification to those that match. Both
 * addObserver forms append to the list, one with a target and selector, the other with a callback,
 * and postNotification picks the route by whether a callback is set. Registrations are not checked
 * for duplicates, so an observer added twice is called twice until removeObserver drops both.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSString.h"

#include <algorithm>

NSNotificationCenter::NSNotificationCenter() = default;

NSNotificationCenter::~NSNotificationCenter() = default;

Ref<NSNotificationCenter> NSNotificationCenter::defaultCenter()
{
    // Kept for the whole process.
    static NSNotificationCenter* const center = make<NSNotificationCenter>().leakRef();
    return Ref<NSNotificationCenter>(center);
}

void NSNotificationCenter::addObserver(NSObject* observer, SEL selector, const NSString* name, const NSObject* object)
{
    if (!observer)
        return;
    // Shared ownership lets a running post hold the registration after it leaves the list. The
    // name is copied, so later changes to the caller's string do not alter what is matched.
    auto observation = std::make_shared<Observation>(Observation {
        observer, name ? copyObject(*name) : nullptr, object, observer, selector, nullptr});
    _observations.push_back(std::move(observation));
}

void NSNotificationCenter::addObserver(const void* observer, Callback callback, const NSString* name,
                                       const NSObject* object)
{
    if (!observer || !callback)
        return;
    auto observation = std::make_shared<Observation>(Observation {
        observer, name ? copyObject(*name) : nullptr, object, nullptr, SEL(), std::move(callback)});
    _observations.push_back(std::move(observation));
}

bool NSNotificationCenter::matchesFilter(const Observation& observation, const NSString* name, const NSObject* object)
{
    // A removal by name leaves registrations that were made without a name, although those receive
    // that name too. The object filter works the same way.
    if (name && !(observation.name && observation.name->isEqualToString(name)))
        return false;
    return !object || observation.object == object;
}

void NSNotificationCenter::removeObserver(const void* observer)
{
    removeObserver(observer, nullptr, nullptr);
}

void NSNotificationCenter::removeObserver(const void* observer, const NSString* name, const NSObject* object)
{
    std::erase_if(_observations, [&](const std::shared_ptr<Observation>& observation) {
        if (observation->observer != observer || !matchesFilter(*observation, name, object))
            return false;
        // Erasing alone would not stop a delivery in progress, since its own list still holds this
        // entry; the flag does.
        observation->removed = true;
        return true;
    });
}

void NSNotificationCenter::postNotification(const Ref<NSNotification>& notification)
{
    if (!notification)
        return;
    // An observer may drop the last outside reference to the center while it is being called.
    Ref<NSNotificationCenter> keepAlive(this);
    const NSString* name = notification->name().get();
    const NSObject* object = notification->object().get();
    std::vector<std::shared_ptr<Observation>> receivers;
    // Matches are gathered before anything is called, because an observer may add or remove
    // registrations and so invalidate iterators into _observations. One added during the post
    // waits for the next.
    for (const std::shared_ptr<Observation>& observation : _observations) {
        if (observation->name && !observation->name->isEqualToString(name))
            continue;
        if (observation->object && observation->object != object)
            continue;
        receivers.push_back(observation);
    }
    for (const std::shared_ptr<Observation>& observation : receivers) {
        // Tested just before each call, as an earlier receiver may have removed this one and its
        // target may already be gone.
        if (observation->removed)
            continue;
        if (observation->callback)
            observation->callback(*notification);
        else
            observation->target->performSelector(observation->selector, notification);
    }
}

void NSNotificationCenter::postNotificationName(Ref<NSString> name, Ref<NSObject> object, Ref<NSDictionary> userInfo)
{
    postNotification(NSNotification::notificationWithName(std::move(name), std::move(object), std::move(userInfo)));
}
