// NSArray: an ordered list of objects (never nil); NSMutableArray adds editing. Later classes
// subclass both (a group of data objects is an array).
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <functional>
#include <initializer_list>
#include <vector>

class NSMutableArray;
class NSNumber;

class QL_EXPORT NSArray : public NSObject {
    QL_OBJECT(NSArray, NSObject)
public:
    using Storage = std::vector<Ref<NSObject>>;
    using const_iterator = Storage::const_iterator;

    ~NSArray() override;

    static Ref<NSArray> array();
    static Ref<NSArray> arrayWithObject(Ref<NSObject> object);
    static Ref<NSArray> arrayWithObjects(std::initializer_list<Ref<NSObject>> objects);
    static Ref<NSArray> arrayWithArray(const NSArray& other);

    NSUInteger count() const { return _objects.size(); }
    // Raises NSRangeException beyond the end.
    const Ref<NSObject>& objectAtIndex(NSUInteger index) const;
    Ref<NSObject> lastObject() const;
    const Storage& objects() const { return _objects; }
    const_iterator begin() const { return _objects.begin(); }
    const_iterator end() const { return _objects.end(); }

    bool containsObject(const NSObject* object) const;
    // By isEqual:; NSNotFound when absent.
    NSUInteger indexOfObject(const NSObject* object) const;
    NSUInteger indexOfObjectIdenticalTo(const NSObject* object) const;
    bool isEqualToArray(const NSArray& other) const;

    Ref<NSArray> arrayByAddingObject(Ref<NSObject> object) const;
    Ref<NSArray> arrayByAddingObjectsFromArray(const NSArray& other) const;
    Ref<NSArray> subarrayWithRange(NSRange range) const;
    Ref<NSString> componentsJoinedByString(const NSString& separator) const;
    // Sorted copies: a comparator answers NSOrderedAscending/Same/Descending; the sort is stable.
    Ref<NSArray> sortedArrayUsingFunction(const std::function<NSComparisonResult(NSObject*, NSObject*)>& compare) const;
    Ref<NSArray> sortedArrayUsingSelector(SEL selector) const;

    // Sends the message (a registered selector) to every element, first to last.
    void makeObjectsPerformSelector(SEL selector) const;
    void makeObjectsPerformSelector(SEL selector, const Ref<NSObject>& object) const;

    // Key-value coding maps over the elements: a new array of each element's value for the
    // key, NSNull standing for nil (and for NSNull elements).
    Ref<NSObject> valueForKey(const NSString& key) const override;
    using NSObject::valueForKey;

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    // The old-style property-list text of the array.
    Ref<NSString> description() const override;
    // Immutable arrays are their own copies; a mutable array's copy is a new immutable array.
    Ref<NSObject> copyWithZone() const override;
    Ref<NSObject> mutableCopy() const override;

protected:
    NSArray() = default;
    explicit NSArray(Storage objects);
    NSArray(const NSArray& other) = default;

    Storage _objects;
};

class QL_EXPORT NSMutableArray : public NSArray {
    QL_OBJECT(NSMutableArray, NSArray)
public:
    ~NSMutableArray() override;

    static Ref<NSMutableArray> array();
    static Ref<NSMutableArray> arrayWithCapacity(NSUInteger capacity);
    static Ref<NSMutableArray> arrayWithArray(const NSArray& other);

    // nil raises NSInvalidArgumentException, as on the platform.
    void addObject(Ref<NSObject> object);
    void addObjectsFromArray(const NSArray& other);
    void insertObject(Ref<NSObject> object, NSUInteger index);
    void removeObjectAtIndex(NSUInteger index);
    void removeLastObject();
    // Removes every element equal to (identical to) the object.
    void removeObject(const NSObject* object);
    void removeObjectIdenticalTo(const NSObject* object);
    void removeObjectsInArray(const NSArray& other);
    void removeObjectsInRange(NSRange range);
    void removeAllObjects();
    void replaceObjectAtIndex(NSUInteger index, Ref<NSObject> object);
    void exchangeObjectAtIndex(NSUInteger first, NSUInteger second);
    void setArray(const NSArray& other);
    void sortUsingFunction(const std::function<NSComparisonResult(NSObject*, NSObject*)>& compare);
    void sortUsingSelector(SEL selector);

    Ref<NSObject> copyWithZone() const override;

protected:
    NSMutableArray() = default;
    explicit NSMutableArray(Storage objects);
    NSMutableArray(const NSMutableArray& other) = default;
};
