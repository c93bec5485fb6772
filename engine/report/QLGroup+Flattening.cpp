// QLGroup(Flattening): objects turned into one row per related object of each to-many key chain
// among the grouping keys, before they are grouped.
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/report/QLGroup.h"

#include "engine/report/NSObject+QLGroupFlattening.h"
#include "engine/report/QLGroupingDictionary.h"

#include <vector>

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

bool isEmptyRow(const NSObject& object)
{
    auto* row = dynamic_cast<const QLGroupingDictionary*>(&object);
    auto* version = row ? dynamic_cast<const NSString*>(row->objectForKey("tableRowVersion").get()) : nullptr;
    return version && version->isEqualToString("Empty");
}

// One pass over the chain, decided object by object: one row per element of each object's value
// for the first to-many key along the chain; an object without elements there (an empty array,
// or no value at all, as JSON data often has) gets one row that asks for the "Empty" row
// version. Nil when no object reaches a to-many key, so the objects stay as they are.
Ref<NSMutableArray> flattenOverChain(const NSArray& objects, const NSString& chain)
{
    std::vector<Ref<NSString>> toManyKeys;
    toManyKeys.reserve(objects.count());
    bool anyToMany = false;
    for (const Ref<NSObject>& object : objects) {
        toManyKeys.push_back(isEmptyRow(*object) ? nullptr : ql::firstToManyKeyForKeyChain(*object, chain));
        anyToMany = anyToMany || toManyKeys.back();
    }
    if (!anyToMany)
        return nullptr;
    auto rows = NSMutableArray::arrayWithCapacity(objects.count());
    for (NSUInteger index = 0; index < objects.count(); ++index) {
        const Ref<NSObject>& object = objects.objectAtIndex(index);
        const Ref<NSString>& toManyKey = toManyKeys[index];
        Ref<NSObject> value = toManyKey ? ql::valueForKeyChain(*object, *toManyKey) : nullptr;
        auto* related = dynamic_cast<const NSArray*>(value.get());
        if (!related || related->count() == 0) {
            if (isEmptyRow(*object)) {
                rows->addObject(object);
                continue;
            }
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
            Ref<NSMutableArray> rows = flattenOverChain(*list, *chain);
            if (!rows)
                break;
            list = rows;
        }
    }
    return list;
}
