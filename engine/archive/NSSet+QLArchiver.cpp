// NSSet(QLArchiver): set records, the members under "Item0", "Item1", ... in enumeration order.
#include "engine/archive/QLArchiverValueClasses.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSSet.h"
#include "platform/foundation/Format.h"

void ql::writeSetToArchiver(NSSet& set, QLArchiver& archiver)
{
    const std::vector<Ref<NSObject>>& objects = set.objects();
    for (NSUInteger index = 0; index < objects.size(); ++index)
        archiver.writeObjectWithName(objects[index].get(), formatText("Item%u", index));
}

Ref<NSObject> ql::newSetWithArchiver(QLArchiver& archiver)
{
    auto set = NSMutableSet::set();
    // Remembered before its members, so that a member referring back to the set is found and
    // refused by objectWithId rather than read as nil.
    archiver.rememberObject(set.get());
    for (NSUInteger index = 0;; ++index) {
        Ref<NSObject> item = archiver.readObjectWithName(formatText("Item%u", index));
        // Nil marks the end: the first missing "Item" number stops the reading, even if higher
        // numbers follow.
        if (!item)
            return set;
        set->addObject(std::move(item));
    }
}
