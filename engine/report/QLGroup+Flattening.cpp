// QLGroup(Flattening): objects turned into one row per related object of each to-many key chain
// among the grouping keys, before they are grouped.
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/report/QLGroup.h"

#include "engine/report/NSObject+QLGroupFlattening.h"
#include "engine/report/QLGroupingDictionary.h"

namespace {

// Passes over one key: each flattens one more to-many step of the chain. A chain whose
// values keep being arrays (an array that holds itself) stops here.
constexpr int maximumFlatteningPasses = 32;

Ref<QLGroupingDictionary> rowForObject(const Ref<NSObject>& object)
{
    auto row = make<QLGroupingDictionary>();
    row->setObjectForKey(object, QLGroupingDictionary::entityNameForObject(*object));
    row->setObjectForKey(object, "default");
    return row;
}

// One row per element of each object's value for the to-many chain; an object without
// elements gets one row that asks for the "Empty" row version.
Ref<NSMutableArray> flattenOverToManyKey(const NSArray& objects, const Ref<NSString>& toManyKey)
{
    auto rows = NSMutableArray::arrayWithCapacity(objects.count());
    for (const Ref<NSObject>& object : objects) {
        Ref<NSObject> value = ql::valueForKeyChain(*object, *toManyKey);
        auto* related = dynamic_cast<const NSArray*>(value.get());
        if (!related || related->count() == 0) {
            auto row = rowForObject(object);
            row->setObjectForKey(NSString::stringWithUTF8String("Empty"), "tableRowVersion");
            rows->addObject(row);
            continue;
        }
        for (const Ref<NSObject>& element : *related) {
            auto row = rowForObject(object);
            row->setObjectForKey(element, toManyKey);
            rows->addObject(row);
        }
    }
    return rows;
}

} // namespace

Ref<NSArray> QLGroup::flattenArrayWithKeysStartingAtIndex(const NSArray& objects, const NSArray& keys, NSUInteger index)
{
    Ref<NSArray> list(const_cast<NSArray*>(&objects));
    if (index == NSNotFound || index + 1 >= keys.count())
        return list;
    for (NSUInteger keyIndex = index + 1; keyIndex < keys.count(); ++keyIndex) {
        auto* chain = dynamic_cast<const NSString*>(keys.objectAtIndex(keyIndex).get());
        if (!chain)
            continue;
        for (int pass = 0; pass < maximumFlatteningPasses; ++pass) {
            Ref<NSObject> last = list->lastObject();
            Ref<NSString> toManyKey = last ? ql::firstToManyKeyForKeyChain(*last, *chain) : nullptr;
            if (!toManyKey)
                break;
            list = flattenOverToManyKey(*list, toManyKey);
        }
    }
    return list;
}
