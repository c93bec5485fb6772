// NSSet(QLArchiver): set records, the members under "Item0", "Item1", ... in enumeration order.
#include "platform/foundation/NSSet.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/Format.h"

void NSSet::writeToArchiver(QLArchiver& archiver)
{
    for (NSUInteger index = 0; index < _objects.size(); ++index)
        archiver.writeObjectWithName(_objects[index].get(), formatText("Item%u", index));
}

Ref<NSObject> NSSet::newWithArchiver(QLArchiver& archiver)
{
    auto set = NSMutableSet::set();
    archiver.rememberObject(set.get());
    for (NSUInteger index = 0;; ++index) {
        Ref<NSObject> item = archiver.readObjectWithName(formatText("Item%u", index));
        if (!item)
            return set;
        set->addObject(std::move(item));
    }
}
