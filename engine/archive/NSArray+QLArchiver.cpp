// NSArray(QLArchiver): array records, the elements under "Item0", "Item1", ...
#include "platform/foundation/NSArray.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/Format.h"

void NSArray::writeToArchiver(QLArchiver& archiver)
{
    for (NSUInteger index = 0; index < _objects.size(); ++index)
        archiver.writeObjectWithName(_objects[index].get(), formatText("Item%u", index));
}

Ref<NSObject> NSArray::newWithArchiver(QLArchiver& archiver)
{
    auto array = NSMutableArray::array();
    // Remembered first, so that elements may refer back to the array.
    archiver.rememberObject(array.get());
    for (NSUInteger index = 0;; ++index) {
        Ref<NSObject> item = archiver.readObjectWithName(formatText("Item%u", index));
        if (!item)
            return array;
        array->addObject(std::move(item));
    }
}
