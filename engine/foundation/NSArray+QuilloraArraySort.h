// NSArray(QuilloraArraySort) and NSMutableArray(QuilloraArraySort): sorting by a list of
// QLSortOrdering.
#pragma once

#include "platform/foundation/NSArray.h"

namespace ql {

// A new array sorted by a list of QLSortOrdering; nil or no orderings keep the order.
Ref<NSMutableArray> arraySortedBySortOrderings(const NSArray& array, const NSArray* orderings);
Ref<NSMutableArray> arraySortedByKey(const NSArray& array, const NSString& key);

// Sorts in place, then sorts nested mutable arrays the same way.
void sortBySortOrderings(NSMutableArray& array, const NSArray* orderings);
void sortByKey(NSMutableArray& array, const NSString& key);
// Binary insertion into an array sorted by the orderings; an object equal to the one probed goes
// in front of it.
void insertObjectSortedBySortOrderings(NSMutableArray& array, Ref<NSObject> object, const NSArray* orderings);

} // namespace ql
