// NSArray(QuilloraArraySort) and NSMutableArray(QuilloraArraySort): sorting data objects by sort
// orderings with a binary insertion.
#include "platform/foundation/NSArray.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/QLCompareValues.h"
#include "engine/foundation/QLSortOrdering.h"

namespace {

// How a compares with b under the ordering: nil after every value in ascending order, strings
// case-insensitively, other values by compare:, all times the ordering's direction.
int compareByOrdering(const NSObject& a, const NSObject& b, const QLSortOrdering& ordering)
{
    if (!ordering.key())
        return 0;
    Ref<NSObject> valueA = a.valueForKeyChain(*ordering.key());
    Ref<NSObject> valueB = b.valueForKeyChain(*ordering.key());
    int result = 0;
    if (!valueA || !valueB) {
        result = valueA ? -1 : valueB ? 1 : 0;
    } else {
        auto* stringA = dynamic_cast<const NSString*>(valueA.get());
        auto* stringB = dynamic_cast<const NSString*>(valueB.get());
        result = stringA && stringB ? stringA->compare(*stringB, NSCaseInsensitiveSearch)
                                    : QLCompareValues(valueA.get(), valueB.get());
    }
    return result * ordering.ordering();
}

int compareBySortOrderings(const NSObject& a, const NSObject& b, const NSArray& orderings)
{
    for (const Ref<NSObject>& element : orderings) {
        auto* ordering = dynamic_cast<const QLSortOrdering*>(element.get());
        if (!ordering)
            continue;
        if (int result = compareByOrdering(a, b, *ordering))
            return result;
    }
    return 0;
}

Ref<NSArray> ascendingOrderingOnKey(const NSString& key)
{
    return NSArray::arrayWithObject(QLSortOrdering::orderingWithKeyOrdering(NSString::stringWithString(key),
                                                                            QLSortOrdering::ascending));
}

} // namespace

Ref<NSMutableArray> NSArray::arraySortedBySortOrderings(const NSArray* orderings) const
{
    if (!orderings || orderings->count() == 0)
        return NSMutableArray::arrayWithArray(*this);
    auto sorted = NSMutableArray::arrayWithCapacity(count());
    for (const Ref<NSObject>& element : _objects)
        sorted->insertObjectSortedBySortOrderings(element, orderings);
    return sorted;
}

Ref<NSMutableArray> NSArray::arraySortedByKey(const NSString& key) const
{
    return arraySortedBySortOrderings(ascendingOrderingOnKey(key).get());
}

void NSMutableArray::sortBySortOrderings(const NSArray* orderings)
{
    if (!orderings || orderings->count() == 0)
        return;
    // An array that holds itself would sort forever.
    KeyChainDepthGuard depth;
    if (depth.exceeded())
        return;
    setArray(*arraySortedBySortOrderings(orderings));
    if (_objects.empty() || !dynamic_cast<NSMutableArray*>(_objects.front().get()))
        return;
    for (const Ref<NSObject>& element : Storage(_objects))
        if (auto* nested = dynamic_cast<NSMutableArray*>(element.get()))
            nested->sortBySortOrderings(orderings);
}

void NSMutableArray::sortByKey(const NSString& key)
{
    sortBySortOrderings(ascendingOrderingOnKey(key).get());
}

void NSMutableArray::insertObjectSortedBySortOrderings(Ref<NSObject> object, const NSArray* orderings)
{
    if (_objects.empty()) {
        insertObject(std::move(object), 0);
        return;
    }
    // Signed bounds: hi reaches -1 when the object goes before everything.
    long lo = 0;
    long hi = static_cast<long>(_objects.size()) - 1;
    long mid = 0;
    int result = 0;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        result = orderings ? compareBySortOrderings(*object, *_objects[mid], *orderings) : 0;
        if (result == 0) {
            // Equal objects go in front of the one probed: they do not keep their order.
            insertObject(std::move(object), static_cast<NSUInteger>(mid));
            return;
        }
        if (result > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    insertObject(std::move(object), static_cast<NSUInteger>(result < 0 ? mid + 1 : mid));
}
