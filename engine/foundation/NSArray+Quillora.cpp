// NSArray(Quillora) and NSMutableArray(Quillora): the engine's collection operations.
#include "engine/foundation/NSArray+Quillora.h"

#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/foundation/NSObject+Quillora.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/QLCompareValues.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>

namespace ql {

// Joins one level only and skips elements that are no arrays: ((1, 2), 3, (4)) gives (1, 2, 4),
// and an array nested inside one of them is added whole.
Ref<NSMutableArray> arrayByAddingObjectsFromArrays(const NSArray& arrays)
{
    auto result = NSMutableArray::array();
    for (const Ref<NSObject>& element : arrays) {
        if (auto* array = dynamic_cast<const NSArray*>(element.get()))
            result->addObjectsFromArray(*array);
    }
    return result;
}

Ref<NSObject> firstObject(const NSArray& array)
{
    return array.objects().empty() ? nullptr : array.objects().front();
}

Ref<NSObject> firstLeaf(const NSArray& array)
{
    // Follows the first element downwards: ((a, b), c) gives a. An empty array on that path ends
    // the walk with nil, so ((), b) gives nil and not b.
    Ref<NSObject> first = firstObject(array);
    // Walked as a loop with the key chains' depth limit: an array may contain itself.
    for (int depth = 0; depth < KeyChainDepthGuard::maximumDepth; ++depth) {
        auto* nested = dynamic_cast<const NSArray*>(first.get());
        if (!nested)
            return first;
        first = firstObject(*nested);
    }
    return nullptr;
}

Ref<NSMutableArray> reverseArray(const NSArray& array)
{
    return make<NSMutableArray>(NSArray::Storage(array.objects().rbegin(), array.objects().rend()));
}

// Elements found in just one of the two arrays, the receiver's first, each group in its own order:
// (a, b, c) with (b, d) gives (a, c, d). Duplicates within one array stay, so (a, a) with (b)
// gives (a, a, b).
Ref<NSMutableArray> arrayByExclusiveOrWithObjectsFromArray(const NSArray& array, const NSArray& other)
{
    auto result = NSMutableArray::array();
    for (const Ref<NSObject>& element : array.objects())
        if (!other.containsObject(element.get()))
            result->addObject(element);
    for (const Ref<NSObject>& element : other)
        if (!array.containsObject(element.get()))
            result->addObject(element);
    return result;
}

Ref<NSMutableArray> subarrayWithRangeNoAutorelease(const NSArray& array, NSRange range)
{
    return NSMutableArray::arrayWithArray(*array.subarrayWithRange(range));
}

Ref<NSMutableArray> arrayByInsertingObjectAtIndex(const NSArray& array, Ref<NSObject> object, NSUInteger index)
{
    auto result = NSMutableArray::arrayWithArray(array);
    result->insertObject(std::move(object), index);
    return result;
}

Ref<NSMutableArray> arrayByRemovingObject(const NSArray& array, const NSObject* object)
{
    auto result = NSMutableArray::arrayWithArray(array);
    result->removeObject(object);
    return result;
}

Ref<NSMutableArray> arrayByRemovingObjectsFromArray(const NSArray& array, const NSArray& other)
{
    auto result = NSMutableArray::arrayWithArray(array);
    result->removeObjectsInArray(other);
    return result;
}

Ref<NSMutableArray> arrayByRemovingLastObject(const NSArray& array)
{
    auto result = NSMutableArray::arrayWithArray(array);
    // An empty receiver gives an empty copy; there is no last object to remove.
    if (result->count() > 0)
        result->removeLastObject();
    return result;
}

Ref<NSMutableArray> arrayByReplacingObjectAtIndexWithObject(const NSArray& array, NSUInteger index, Ref<NSObject> object)
{
    auto result = NSMutableArray::arrayWithArray(array);
    result->replaceObjectAtIndex(index, std::move(object));
    return result;
}

// The loops below work on a copy of the elements: a message may change the receiver.
void makeObjectsPerformReverse(const NSArray& array, SEL selector)
{
    NSArray::Storage elements = array.objects();
    for (auto element = elements.rbegin(); element != elements.rend(); ++element)
        (*element)->performSelector(selector);
}

void makeObjectsPerformReverse(const NSArray& array, SEL selector, const Ref<NSObject>& object)
{
    NSArray::Storage elements = array.objects();
    for (auto element = elements.rbegin(); element != elements.rend(); ++element)
        (*element)->performSelector(selector, object);
}

void makeObjectsSendActionTo(const NSArray& array, SEL action, NSObject& target)
{
    // Holds the target until the loop ends, since an action may give up the last other reference
    // to it.
    Ref<NSObject> keepTarget(&target);
    // The copied storage is a temporary that the range-based loop itself keeps alive until its
    // last pass.
    for (const Ref<NSObject>& element : NSArray::Storage(array.objects()))
        target.performSelector(action, element);
}

void makeObjectsSendActionReverseTo(const NSArray& array, SEL action, NSObject& target)
{
    Ref<NSObject> keepTarget(&target);
    NSArray::Storage elements = array.objects();
    for (auto element = elements.rbegin(); element != elements.rend(); ++element)
        target.performSelector(action, *element);
}

void makeObjectsPerformSelectorWithBOOLValue(const NSArray& array, SEL selector, bool value)
{
    for (const Ref<NSObject>& element : NSArray::Storage(array.objects()))
        performSelectorWithBOOLValue(*element, selector, value);
}

void makeObjectsPerformSelectorWithIntValue(const NSArray& array, SEL selector, int value)
{
    for (const Ref<NSObject>& element : NSArray::Storage(array.objects()))
        performSelectorWithIntValue(*element, selector, value);
}

void makeObjectsPerformSelectorWithFloatValue(const NSArray& array, SEL selector, float value)
{
    for (const Ref<NSObject>& element : NSArray::Storage(array.objects()))
        performSelectorWithFloatValue(*element, selector, value);
}

void makeObjectsPerformSelectorWithDoubleValue(const NSArray& array, SEL selector, double value)
{
    for (const Ref<NSObject>& element : NSArray::Storage(array.objects()))
        performSelectorWithDoubleValue(*element, selector, value);
}

void makeObjectsPerformSelectorWithCStringValue(const NSArray& array, SEL selector, const char* value)
{
    for (const Ref<NSObject>& element : NSArray::Storage(array.objects()))
        performSelectorWithCStringValue(*element, selector, value);
}

bool objectsHaveSameClass(const NSArray& array)
{
    // With no element there is no class to share, so an empty array answers false.
    if (array.objects().empty())
        return false;
    // The first element sets the class and the others may be of a subclass, so the order matters:
    // a base object followed by a subclass object answers true, the reverse false.
    Class* first = array.objects().front()->classObject();
    for (const Ref<NSObject>& element : array.objects())
        if (!element->isKindOfClass(first))
            return false;
    return true;
}

NSUInteger findPrefixString(const NSArray& array, const NSString& prefix)
{
    for (NSUInteger index = 0; index < array.objects().size(); ++index) {
        auto* string = dynamic_cast<const NSString*>(array.objects()[index].get());
        // Raised when the scan reaches such an element; a match in front of it returns first, and
        // the element goes unnoticed.
        if (!string)
            NSException::raise(NSGenericException, "Find prefix object not NSString");
        if (string->hasPrefix(prefix))
            return index;
    }
    return NSNotFound;
}

namespace {

Ref<NSString> stringForSelector(NSObject& element, SEL selector)
{
    return ref_cast<NSString>(element.performSelector(selector).objectValue());
}

} // namespace

// Binary search, so the array must already be sorted in ascending order, ignoring case, by the
// strings the selector answers. In an unsorted array an existing string can be missed. Answers the
// first of several equal elements, and NSNotFound for a nil or empty string.
NSUInteger indexOfObjectWithStringForSelector(const NSArray& array, const NSString* string, SEL selector)
{
    if (array.objects().empty() || !string || string->length() == 0)
        return NSNotFound;
    NSUInteger low = 0;
    NSUInteger high = array.objects().size();
    while (low < high) {
        NSUInteger middle = low + (high - low) / 2;
        Ref<NSString> probe = stringForSelector(*array.objects()[middle], selector);
        // An element without a string counts as smaller than the one sought and sends the search
        // to the right, so such elements have to stand at the front of the array.
        NSComparisonResult order = probe ? string->compare(*probe, NSCaseInsensitiveSearch) : NSOrderedDescending;
        if (order == NSOrderedAscending) {
            high = middle;
            continue;
        }
        if (order == NSOrderedDescending) {
            low = middle + 1;
            continue;
        }
        // The search may land anywhere in a run of equal strings; this steps back to its start.
        // Looking for "b" in (a, B, b, c) hits index 2, finds "B" equal at 1, stops at "a" and
        // answers 1.
        while (middle > 0) {
            Ref<NSString> before = stringForSelector(*array.objects()[middle - 1], selector);
            if (!before || string->compare(*before, NSCaseInsensitiveSearch) != NSOrderedSame)
                break;
            --middle;
        }
        return middle;
    }
    return NSNotFound;
}

Ref<NSObject> objectWithStringForSelector(const NSArray& array, const NSString* string, SEL selector)
{
    // Relies on the same sorted order as the index search.
    NSUInteger index = indexOfObjectWithStringForSelector(array, string, selector);
    return index == NSNotFound ? nullptr : array.objects()[index];
}

NSUInteger countDeep(const NSArray& array)
{
    // Counts this call in the depth shared with the key chains until it returns. An array that
    // contains itself thus stops at the limit, where the level too deep adds 0.
    KeyChainDepthGuard depth;
    if (depth.exceeded())
        return 0;
    NSUInteger total = 0;
    for (const Ref<NSObject>& element : array.objects()) {
        auto* nested = dynamic_cast<const NSArray*>(element.get());
        // Arrays count through their contents and not as objects themselves: ((a, b), c, ()) gives
        // 2 + 1 + 0 = 3.
        total += nested ? countDeep(*nested) : 1;
    }
    return total;
}

Ref<NSArray> objectsAtLevel(const NSArray& array, int level)
{
    // Level 0 is the receiver itself, not a copy, so a caller must not change the result as if it
    // owned it.
    if (level <= 0)
        return Ref<NSArray>(const_cast<NSArray*>(&array));
    auto result = NSMutableArray::array();
    // Elements that are no arrays drop out at each level passed: for ((a, (b)), c), level 1 gives
    // (a, (b)) and level 2 gives (b). The level also bounds the recursion, so no depth guard is
    // needed.
    for (const Ref<NSObject>& element : array.objects()) {
        if (auto* nested = dynamic_cast<const NSArray*>(element.get()))
            result->addObjectsFromArray(*objectsAtLevel(*nested, level - 1));
    }
    return result;
}

Ref<NSNumber> sumDeepForKey(const NSArray& array, const NSString& key)
{
    KeyChainDepthGuard depth;
    // A zero and not nil, because the calling level reads floatValue from the result without a
    // check.
    if (depth.exceeded())
        return NSNumber::numberWithFloat(0);
    float sum = 0;
    for (const Ref<NSObject>& element : array.objects()) {
        if (auto* nested = dynamic_cast<const NSArray*>(element.get())) {
            sum += sumDeepForKey(*nested, key)->floatValue();
            continue;
        }
        auto* dictionary = dynamic_cast<const NSDictionary*>(element.get());
        // A dictionary is asked for the key as one piece, so a dot in it does not split it; other
        // objects are asked through the key chain.
        Ref<NSObject> value = dictionary ? dictionary->objectForKey(&key) : valueForKeyChain(*element, key);
        // Numbers and text add their float value; a missing value or another kind of object adds
        // nothing.
        if (auto* number = dynamic_cast<const NSNumber*>(value.get()))
            sum += number->floatValue();
        else if (auto* string = dynamic_cast<const NSString*>(value.get()))
            sum += string->floatValue();
    }
    return NSNumber::numberWithFloat(sum);
}

Ref<NSObject> objectWithValueForKey(const NSArray& array, const NSObject* value, const NSString& key)
{
    for (const Ref<NSObject>& element : array.objects()) {
        Ref<NSObject> elementValue = valueForKeyChain(*element, key);
        // An element without a value for the key does not match, even when the value sought is
        // nil.
        if (elementValue && elementValue->isEqual(value))
            return element;
    }
    return nullptr;
}

namespace {

// One scan serves both extremes: wanted is the order a value must have against the best so far,
// descending for the maximum and ascending for the minimum.
Ref<NSObject> extremeElement(const NSArray& array, const NSString& key, NSComparisonResult wanted)
{
    if (array.count() == 0)
        return nullptr;
    Ref<NSObject> best = array.objectAtIndex(0);
    Ref<NSObject> bestValue = valueForKeyChain(*best, key);
    for (const Ref<NSObject>& element : array) {
        Ref<NSObject> value = valueForKeyChain(*element, key);
        // An equal value does not replace the best, so the first of several wins: for 3, 7, 7 the
        // maximum is the second element.
        if (QLCompareValues(value.get(), bestValue.get()) == wanted) {
            best = element;
            bestValue = value;
        }
    }
    return best;
}

} // namespace

Ref<NSObject> objectWithMaxValueForKey(const NSArray& array, const NSString& key)
{
    return extremeElement(array, key, NSOrderedDescending);
}

Ref<NSObject> objectWithMinValueForKey(const NSArray& array, const NSString& key)
{
    return extremeElement(array, key, NSOrderedAscending);
}

Ref<NSObject> maxValueForKey(const NSArray& array, const NSString& key)
{
    // Picks the element first and then asks it for the value again, so the key is looked up once
    // more on the winner.
    Ref<NSObject> element = objectWithMaxValueForKey(array, key);
    return element ? valueForKeyChain(*element, key) : nullptr;
}

Ref<NSObject> minValueForKey(const NSArray& array, const NSString& key)
{
    Ref<NSObject> element = objectWithMinValueForKey(array, key);
    return element ? valueForKeyChain(*element, key) : nullptr;
}

void reverse(NSMutableArray& array)
{
    // high stands one past the right-hand element, which keeps the unsigned arithmetic from going
    // below zero on an empty array. Five elements swap 0 with 4 and 1 with 3, and the middle one
    // stays.
    for (NSUInteger low = 0, high = array.count(); low + 1 < high; ++low, --high)
        array.exchangeObjectAtIndex(low, high - 1);
}

// Expects an array already sorted by plain compare and keeps it so. That order heeds case, unlike
// the one indexOfObjectWithStringForSelector searches in, so an array built here may not suit that
// search: "B" comes before "a" here.
void addStringSorted(NSMutableArray& array, Ref<NSString> string)
{
    if (array.objects().empty()) {
        array.addObject(string);
        return;
    }
    NSInteger low = 0;
    // Signed, because high becomes -1 when the string belongs before the first element.
    NSInteger high = static_cast<NSInteger>(array.objects().size()) - 1;
    NSInteger middle = 0;
    NSComparisonResult order = NSOrderedSame;
    while (low <= high) {
        middle = (low + high) / 2;
        auto* probe = dynamic_cast<const NSString*>(array.objects()[static_cast<NSUInteger>(middle)].get());
        // An element that is no string counts as larger, so the search goes on to its left.
        order = probe ? string->compare(*probe) : NSOrderedAscending;
        // An equal string is no reason to skip the insertion: the new one goes in front of the one
        // found, and both stay.
        if (order == NSOrderedSame) {
            array.insertObject(string, static_cast<NSUInteger>(middle));
            return;
        }
        if (order == NSOrderedAscending)
            high = middle - 1;
        else
            low = middle + 1;
    }
    // Without an equal string, middle is the last element probed and order tells on which side of
    // it the new one belongs. Adding d to (a, c, e) probes c, then e, which is larger, and inserts
    // at index 2: (a, c, d, e).
    array.insertObject(string, static_cast<NSUInteger>(order == NSOrderedDescending ? middle + 1 : middle));
}

} // namespace ql
