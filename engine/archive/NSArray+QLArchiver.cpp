// NSArray(QLArchiver): array records, the elements under "Item0", "Item1", ...
#include "engine/archive/QLArchiverValueClasses.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/Format.h"

void ql::writeArrayToArchiver(NSArray& array, QLArchiver& archiver)
{
    for (NSUInteger index = 0; index < array.count(); ++index)
        archiver.writeObjectWithName(array.objectAtIndex(index).get(), formatText("Item%u", index));
}

Ref<NSObject> ql::newArrayWithArchiver(QLArchiver& archiver)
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
