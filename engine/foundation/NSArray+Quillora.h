// NSArray(Quillora) and NSMutableArray(Quillora): the engine's collection operations.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"

class NSNumber;

namespace ql {

// The elements of every array in the argument, in order.
QL_EXPORT Ref<NSMutableArray> arrayByAddingObjectsFromArrays(const NSArray& arrays);
QL_EXPORT Ref<NSObject> firstObject(const NSArray& array);
// The first element; through nested arrays, their first element.
QL_EXPORT Ref<NSObject> firstLeaf(const NSArray& array);
QL_EXPORT Ref<NSMutableArray> reverseArray(const NSArray& array);
// The array's elements the other lacks, then the other's elements the array lacks.
QL_EXPORT Ref<NSMutableArray> arrayByExclusiveOrWithObjectsFromArray(const NSArray& array, const NSArray& other);
QL_EXPORT Ref<NSMutableArray> subarrayWithRangeNoAutorelease(const NSArray& array, NSRange range);
QL_EXPORT Ref<NSMutableArray> arrayByInsertingObjectAtIndex(const NSArray& array, Ref<NSObject> object, NSUInteger index);
// Removes every equal element.
QL_EXPORT Ref<NSMutableArray> arrayByRemovingObject(const NSArray& array, const NSObject* object);
QL_EXPORT Ref<NSMutableArray> arrayByRemovingObjectsFromArray(const NSArray& array, const NSArray& other);
QL_EXPORT Ref<NSMutableArray> arrayByRemovingLastObject(const NSArray& array);
QL_EXPORT Ref<NSMutableArray> arrayByReplacingObjectAtIndexWithObject(const NSArray& array, NSUInteger index,
                                                                      Ref<NSObject> object);
QL_EXPORT void makeObjectsPerformReverse(const NSArray& array, SEL selector);
QL_EXPORT void makeObjectsPerformReverse(const NSArray& array, SEL selector, const Ref<NSObject>& object);
// Sends the action to the target once per element, the element as argument.
QL_EXPORT void makeObjectsSendActionTo(const NSArray& array, SEL action, NSObject& target);
QL_EXPORT void makeObjectsSendActionReverseTo(const NSArray& array, SEL action, NSObject& target);
QL_EXPORT void makeObjectsPerformSelectorWithBOOLValue(const NSArray& array, SEL selector, bool value);
QL_EXPORT void makeObjectsPerformSelectorWithIntValue(const NSArray& array, SEL selector, int value);
QL_EXPORT void makeObjectsPerformSelectorWithFloatValue(const NSArray& array, SEL selector, float value);
QL_EXPORT void makeObjectsPerformSelectorWithDoubleValue(const NSArray& array, SEL selector, double value);
QL_EXPORT void makeObjectsPerformSelectorWithCStringValue(const NSArray& array, SEL selector, const char* value);
// Every element is a kind of element 0's class; NO when empty.
QL_EXPORT bool objectsHaveSameClass(const NSArray& array);
// The first element beginning with the prefix, or NSNotFound; raises on a non-string element.
QL_EXPORT NSUInteger findPrefixString(const NSArray& array, const NSString& prefix);
// Binary search of an array sorted (case-insensitively) by the string each element answers for
// the selector; the first of equal elements, or NSNotFound.
QL_EXPORT NSUInteger indexOfObjectWithStringForSelector(const NSArray& array, const NSString* string, SEL selector);
QL_EXPORT Ref<NSObject> objectWithStringForSelector(const NSArray& array, const NSString* string, SEL selector);
// The number of non-array elements, counting nested arrays' elements.
QL_EXPORT NSUInteger countDeep(const NSArray& array);
// Level 0 is the array; level n joins level n - 1 of every element.
QL_EXPORT Ref<NSArray> objectsAtLevel(const NSArray& array, int level);
// The float sum of the key's numbers and strings, nested arrays included.
QL_EXPORT Ref<NSNumber> sumDeepForKey(const NSArray& array, const NSString& key);
QL_EXPORT Ref<NSObject> objectWithValueForKey(const NSArray& array, const NSObject* value, const NSString& key);
// Only a strictly larger (smaller) value replaces the element found so far.
QL_EXPORT Ref<NSObject> objectWithMaxValueForKey(const NSArray& array, const NSString& key);
QL_EXPORT Ref<NSObject> objectWithMinValueForKey(const NSArray& array, const NSString& key);
QL_EXPORT Ref<NSObject> maxValueForKey(const NSArray& array, const NSString& key);
QL_EXPORT Ref<NSObject> minValueForKey(const NSArray& array, const NSString& key);

QL_EXPORT void reverse(NSMutableArray& array);
// Binary insertion into an array sorted by compare:; an equal string goes in front.
QL_EXPORT void addStringSorted(NSMutableArray& array, Ref<NSString> string);

} // namespace ql
