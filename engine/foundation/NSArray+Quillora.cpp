// NSArray(Quillora) and NSMutableArray(Quillora): the engine's collection operations.
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "platform/foundation/NSArray.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/QLCompareValues.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>

Ref<NSMutableArray> NSArray::arrayByAddingObjectsFromArrays(const NSArray& arrays)
{
    auto result = NSMutableArray::array();
    for (const Ref<NSObject>& element : arrays) {
        if (auto* array = dynamic_cast<const NSArray*>(element.get()))
            result->addObjectsFromArray(*array);
    }
    return result;
}

Ref<NSObject> NSArray::firstObject() const
{
    return _objects.empty() ? nullptr : _objects.front();
}

Ref<NSObject> NSArray::firstLeaf() const
{
    Ref<NSObject> first = firstObject();
    // Walked as a loop with the key chains' depth limit: an array may contain itself.
    for (int depth = 0; depth < ql::KeyChainDepthGuard::maximumDepth; ++depth) {
        auto* array = dynamic_cast<const NSArray*>(first.get());
        if (!array)
            return first;
        first = array->firstObject();
    }
    return nullptr;
}

Ref<NSMutableArray> NSArray::reverseArray() const
{
    return make<NSMutableArray>(Storage(_objects.rbegin(), _objects.rend()));
}

Ref<NSMutableArray> NSArray::arrayByExclusiveOrWithObjectsFromArray(const NSArray& other) const
{
    auto result = NSMutableArray::array();
    for (const Ref<NSObject>& element : _objects)
        if (!other.containsObject(element.get()))
            result->addObject(element);
    for (const Ref<NSObject>& element : other)
        if (!containsObject(element.get()))
            result->addObject(element);
    return result;
}

Ref<NSMutableArray> NSArray::subarrayWithRangeNoAutorelease(NSRange range) const
{
    return NSMutableArray::arrayWithArray(*subarrayWithRange(range));
}

Ref<NSMutableArray> NSArray::arrayByInsertingObjectAtIndex(Ref<NSObject> object, NSUInteger index) const
{
    auto result = NSMutableArray::arrayWithArray(*this);
    result->insertObject(std::move(object), index);
    return result;
}

Ref<NSMutableArray> NSArray::arrayByRemovingObject(const NSObject* object) const
{
    auto result = NSMutableArray::arrayWithArray(*this);
    result->removeObject(object);
    return result;
}

Ref<NSMutableArray> NSArray::arrayByRemovingObjectsFromArray(const NSArray& other) const
{
    auto result = NSMutableArray::arrayWithArray(*this);
    result->removeObjectsInArray(other);
    return result;
}

Ref<NSMutableArray> NSArray::arrayByRemovingLastObject() const
{
    auto result = NSMutableArray::arrayWithArray(*this);
    if (result->count() > 0)
        result->removeLastObject();
    return result;
}

Ref<NSMutableArray> NSArray::arrayByReplacingObjectAtIndexWithObject(NSUInteger index, Ref<NSObject> object) const
{
    auto result = NSMutableArray::arrayWithArray(*this);
    result->replaceObjectAtIndex(index, std::move(object));
    return result;
}

// The loops below work on a copy of the elements: a message may change the receiver.
void NSArray::makeObjectsPerformReverse(SEL selector) const
{
    Storage elements = _objects;
    for (auto element = elements.rbegin(); element != elements.rend(); ++element)
        (*element)->performSelector(selector);
}

void NSArray::makeObjectsPerformReverse(SEL selector, const Ref<NSObject>& object) const
{
    Storage elements = _objects;
    for (auto element = elements.rbegin(); element != elements.rend(); ++element)
        (*element)->performSelector(selector, object);
}

void NSArray::makeObjectsSendActionTo(SEL action, NSObject& target) const
{
    Ref<NSObject> keepTarget(&target);
    for (const Ref<NSObject>& element : Storage(_objects))
        target.performSelector(action, element);
}

void NSArray::makeObjectsSendActionReverseTo(SEL action, NSObject& target) const
{
    Ref<NSObject> keepTarget(&target);
    Storage elements = _objects;
    for (auto element = elements.rbegin(); element != elements.rend(); ++element)
        target.performSelector(action, *element);
}

void NSArray::makeObjectsPerformSelectorWithBOOLValue(SEL selector, bool value) const
{
    for (const Ref<NSObject>& element : Storage(_objects))
        element->performSelectorWithBOOLValue(selector, value);
}

void NSArray::makeObjectsPerformSelectorWithIntValue(SEL selector, int value) const
{
    for (const Ref<NSObject>& element : Storage(_objects))
        element->performSelectorWithIntValue(selector, value);
}

void NSArray::makeObjectsPerformSelectorWithFloatValue(SEL selector, float value) const
{
    for (const Ref<NSObject>& element : Storage(_objects))
        element->performSelectorWithFloatValue(selector, value);
}

void NSArray::makeObjectsPerformSelectorWithDoubleValue(SEL selector, double value) const
{
    for (const Ref<NSObject>& element : Storage(_objects))
        element->performSelectorWithDoubleValue(selector, value);
}

void NSArray::makeObjectsPerformSelectorWithCStringValue(SEL selector, const char* value) const
{
    for (const Ref<NSObject>& element : Storage(_objects))
        element->performSelectorWithCStringValue(selector, value);
}

bool NSArray::objectsHaveSameClass() const
{
    if (_objects.empty())
        return false;
    Class* first = _objects.front()->classObject();
    for (const Ref<NSObject>& element : _objects)
        if (!element->isKindOfClass(first))
            return false;
    return true;
}

NSUInteger NSArray::findPrefixString(const NSString& prefix) const
{
    for (NSUInteger index = 0; index < _objects.size(); ++index) {
        auto* string = dynamic_cast<const NSString*>(_objects[index].get());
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

NSUInteger NSArray::indexOfObjectWithStringForSelector(const NSString* string, SEL selector) const
{
    if (_objects.empty() || !string || string->length() == 0)
        return NSNotFound;
    NSUInteger low = 0;
    NSUInteger high = _objects.size();
    while (low < high) {
        NSUInteger middle = low + (high - low) / 2;
        Ref<NSString> probe = stringForSelector(*_objects[middle], selector);
        NSComparisonResult order = probe ? string->compare(*probe, NSCaseInsensitiveSearch) : NSOrderedDescending;
        if (order == NSOrderedAscending) {
            high = middle;
            continue;
        }
        if (order == NSOrderedDescending) {
            low = middle + 1;
            continue;
        }
        while (middle > 0) {
            Ref<NSString> before = stringForSelector(*_objects[middle - 1], selector);
            if (!before || string->compare(*before, NSCaseInsensitiveSearch) != NSOrderedSame)
                break;
            --middle;
        }
        return middle;
    }
    return NSNotFound;
}

Ref<NSObject> NSArray::objectWithStringForSelector(const NSString* string, SEL selector) const
{
    NSUInteger index = indexOfObjectWithStringForSelector(string, selector);
    return index == NSNotFound ? nullptr : _objects[index];
}

NSUInteger NSArray::countDeep() const
{
    ql::KeyChainDepthGuard depth;
    if (depth.exceeded())
        return 0;
    NSUInteger total = 0;
    for (const Ref<NSObject>& element : _objects) {
        auto* array = dynamic_cast<const NSArray*>(element.get());
        total += array ? array->countDeep() : 1;
    }
    return total;
}

Ref<NSArray> NSArray::objectsAtLevel(int level) const
{
    if (level <= 0)
        return Ref<NSArray>(const_cast<NSArray*>(this));
    auto result = NSMutableArray::array();
    for (const Ref<NSObject>& element : _objects) {
        if (auto* array = dynamic_cast<const NSArray*>(element.get()))
            result->addObjectsFromArray(*array->objectsAtLevel(level - 1));
    }
    return result;
}

Ref<NSNumber> NSArray::sumDeepForKey(const NSString& key) const
{
    ql::KeyChainDepthGuard depth;
    if (depth.exceeded())
        return NSNumber::numberWithFloat(0);
    float sum = 0;
    for (const Ref<NSObject>& element : _objects) {
        if (auto* array = dynamic_cast<const NSArray*>(element.get())) {
            sum += array->sumDeepForKey(key)->floatValue();
            continue;
        }
        auto* dictionary = dynamic_cast<const NSDictionary*>(element.get());
        Ref<NSObject> value = dictionary ? dictionary->objectForKey(&key) : ql::valueForKeyChain(*element, key);
        if (auto* number = dynamic_cast<const NSNumber*>(value.get()))
            sum += number->floatValue();
        else if (auto* string = dynamic_cast<const NSString*>(value.get()))
            sum += string->floatValue();
    }
    return NSNumber::numberWithFloat(sum);
}

Ref<NSObject> NSArray::objectWithValueForKey(const NSObject* value, const NSString& key) const
{
    for (const Ref<NSObject>& element : _objects) {
        Ref<NSObject> elementValue = ql::valueForKeyChain(*element, key);
        if (elementValue && elementValue->isEqual(value))
            return element;
    }
    return nullptr;
}

namespace {

Ref<NSObject> extremeElement(const NSArray& array, const NSString& key, NSComparisonResult wanted)
{
    if (array.count() == 0)
        return nullptr;
    Ref<NSObject> best = array.objectAtIndex(0);
    Ref<NSObject> bestValue = ql::valueForKeyChain(*best, key);
    for (const Ref<NSObject>& element : array) {
        Ref<NSObject> value = ql::valueForKeyChain(*element, key);
        if (QLCompareValues(value.get(), bestValue.get()) == wanted) {
            best = element;
            bestValue = value;
        }
    }
    return best;
}

} // namespace

Ref<NSObject> NSArray::objectWithMaxValueForKey(const NSString& key) const
{
    return extremeElement(*this, key, NSOrderedDescending);
}

Ref<NSObject> NSArray::objectWithMinValueForKey(const NSString& key) const
{
    return extremeElement(*this, key, NSOrderedAscending);
}

Ref<NSObject> NSArray::maxValueForKey(const NSString& key) const
{
    Ref<NSObject> element = objectWithMaxValueForKey(key);
    return element ? ql::valueForKeyChain(*element, key) : nullptr;
}

Ref<NSObject> NSArray::minValueForKey(const NSString& key) const
{
    Ref<NSObject> element = objectWithMinValueForKey(key);
    return element ? ql::valueForKeyChain(*element, key) : nullptr;
}

void NSMutableArray::reverse()
{
    std::reverse(_objects.begin(), _objects.end());
}

void NSMutableArray::addStringSorted(Ref<NSString> string)
{
    if (_objects.empty()) {
        addObject(string);
        return;
    }
    NSInteger low = 0;
    NSInteger high = static_cast<NSInteger>(_objects.size()) - 1;
    NSInteger middle = 0;
    NSComparisonResult order = NSOrderedSame;
    while (low <= high) {
        middle = (low + high) / 2;
        auto* probe = dynamic_cast<const NSString*>(_objects[static_cast<NSUInteger>(middle)].get());
        order = probe ? string->compare(*probe) : NSOrderedAscending;
        if (order == NSOrderedSame) {
            insertObject(string, static_cast<NSUInteger>(middle));
            return;
        }
        if (order == NSOrderedAscending)
            high = middle - 1;
        else
            low = middle + 1;
    }
    insertObject(string, static_cast<NSUInteger>(order == NSOrderedDescending ? middle + 1 : middle));
}
