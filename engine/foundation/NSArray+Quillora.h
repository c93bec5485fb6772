// NSArray(Quillora) and NSMutableArray(Quillora): the engine's collection operations.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"

class NSNumber;

namespace ql {

// The elements of every array in the argument, in order.
Ref<NSMutableArray> arrayByAddingObjectsFromArrays(const NSArray& arrays);
Ref<NSObject> firstObject(const NSArray& array);
// The first element; through nested arrays, their first element.
Ref<NSObject> firstLeaf(const NSArray& array);
Ref<NSMutableArray> reverseArray(const NSArray& array);
// The array's elements the other lacks, then the other's elements the array lacks.
Ref<NSMutableArray> arrayByExclusiveOrWithObjectsFromArray(const NSArray& array, const NSArray& other);
Ref<NSMutableArray> subarrayWithRangeNoAutorelease(const NSArray& array, NSRange range);
Ref<NSMutableArray> arrayByInsertingObjectAtIndex(const NSArray& array, Ref<NSObject> object, NSUInteger index);
// Removes every equal element.
Ref<NSMutableArray> arrayByRemovingObject(const NSArray& array, const NSObject* object);
Ref<NSMutableArray> arrayByRemovingObjectsFromArray(const NSArray& array, const NSArray& other);
Ref<NSMutableArray> arrayByRemovingLastObject(const NSArray& array);
Ref<NSMutableArray> arrayByReplacingObjectAtIndexWithObject(const NSArray& array, NSUInteger index,
                                                                      Ref<NSObject> object);
void makeObjectsPerformReverse(const NSArray& array, SEL selector);
void makeObjectsPerformReverse(const NSArray& array, SEL selector, const Ref<NSObject>& object);
// Sends the action to the target once per element, the element as argument.
void makeObjectsSendActionTo(const NSArray& array, SEL action, NSObject& target);
void makeObjectsSendActionReverseTo(const NSArray& array, SEL action, NSObject& target);
QL_EXPORT void makeObjectsPerformSelectorWithBOOLValue(const NSArray& array, SEL selector, bool value);
QL_EXPORT void makeObjectsPerformSelectorWithIntValue(const NSArray& array, SEL selector, int value);
QL_EXPORT void makeObjectsPerformSelectorWithFloatValue(const NSArray& array, SEL selector, float value);
void makeObjectsPerformSelectorWithDoubleValue(const NSArray& array, SEL selector, double value);
void makeObjectsPerformSelectorWithCStringValue(const NSArray& array, SEL selector, const char* value);
// Every element is a kind of element 0's class; NO when empty.
bool objectsHaveSameClass(const NSArray& array);
// The first element beginning with the prefix, or NSNotFound; raises on a non-string element.
NSUInteger findPrefixString(const NSArray& array, const NSString& prefix);
// Binary search of an array sorted (case-insensitively) by the string each element answers for
// the selector; the first of equal elements, or NSNotFound.
NSUInteger indexOfObjectWithStringForSelector(const NSArray& array, const NSString* string, SEL selector);
Ref<NSObject> objectWithStringForSelector(const NSArray& array, const NSString* string, SEL selector);
// The number of non-array elements, counting nested arrays' elements.
NSUInteger countDeep(const NSArray& array);
// Level 0 is the array; level n joins level n - 1 of every element.
Ref<NSArray> objectsAtLevel(const NSArray& array, int level);
// The float sum of the key's numbers and strings, nested arrays included.
Ref<NSNumber> sumDeepForKey(const NSArray& array, const NSString& key);
Ref<NSObject> objectWithValueForKey(const NSArray& array, const NSObject* value, const NSString& key);
// Only a strictly larger (smaller) value replaces the element found so far.
Ref<NSObject> objectWithMaxValueForKey(const NSArray& array, const NSString& key);
Ref<NSObject> objectWithMinValueForKey(const NSArray& array, const NSString& key);
Ref<NSObject> maxValueForKey(const NSArray& array, const NSString& key);
Ref<NSObject> minValueForKey(const NSArray& array, const NSString& key);

void reverse(NSMutableArray& array);
// Binary insertion into an array sorted by compare:; an equal string goes in front.
void addStringSorted(NSMutableArray& array, Ref<NSString> string);

} // namespace ql
