// QLDataSource(QLDataSourceFlattening): the objects of a root entity turned into one row per
// object at the end of the data source's entity key path.
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/report/QLDataSource.h"

#include "engine/report/QLDataSourceFlatteningDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNull.h"

Ref<NSArray> QLDataSource::flattenObjects(const NSArray* objects) const
{
    if (!objects)
        return nullptr;
    // Whether a path is set decides, not the lengths of the names: an entity name as long as
    // the path must not hide it.
    Ref<NSArray> keys = entityKeyPathKeys();
    if (!_entityKeyPath || keys->count() < 2)
        return Ref<NSArray>(const_cast<NSArray*>(objects));
    if (keys->count() > maximumEntityKeyPathLength)
        NSException::raiseFormat(NSGenericException, "The entity key path %@ has more than %lu steps", _entityKeyPath,
                                 maximumEntityKeyPathLength);
    auto rows = NSMutableArray::array();
    flattenObjectsIntoArrayForKeyAtIndex(*objects, *rows, 1);
    return rows;
}

void QLDataSource::flattenObjectsIntoArrayForKeyAtIndex(const NSArray& objects, NSMutableArray& rows, NSUInteger index) const
{
    Ref<NSArray> keys = entityKeyPathKeys();
    Ref<NSArray> entityNames = entityKeyPathEntityNames();
    if (index >= keys->count())
        return;
    const auto& key = static_cast<const NSString&>(*keys->objectAtIndex(index));
    bool lastKey = index + 1 == keys->count();
    Ref<NSObject> ownerEntityName = index - 1 < entityNames->count() ? entityNames->objectAtIndex(index - 1) : nullptr;
    for (const Ref<NSObject>& object : objects) {
        Ref<NSObject> value = ql::valueForKeyChain(*object, key);
        // An object without a value on the way (a nil to-one) has no rows.
        if (!value || dynamic_cast<NSNull*>(value.get()))
            continue;
        NSUInteger firstRow = rows.count();
        auto* many = dynamic_cast<const NSArray*>(value.get());
        if (!lastKey) {
            flattenObjectsIntoArrayForKeyAtIndex(many ? *many : *NSArray::arrayWithObject(value), rows, index + 1);
        } else if (!many) {
            NSException::raise(NSGenericException, "Trying to flatten keyChain that ends in To-One relationship");
        } else {
            for (const Ref<NSObject>& element : *many) {
                auto row = make<QLDataSourceFlatteningDictionary>();
                row->setDefaultObject(element);
                rows.addObject(row);
            }
        }
        if (!ownerEntityName)
            continue;
        for (NSUInteger rowIndex = firstRow; rowIndex < rows.count(); ++rowIndex)
            static_cast<QLDataSourceFlatteningDictionary&>(*rows.objectAtIndex(rowIndex)).setObjectForKey(object, ownerEntityName);
    }
}
