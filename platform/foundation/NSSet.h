// NSSet: an unordered collection of distinct objects (by isEqual:/hash); enumeration follows
// insertion order. NSMutableSet adds editing.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"

#include <unordered_set>
#include <vector>

// Both containers hold the same objects at rest. A member's hash and equality must not change
// while it is in a set, or lookups can miss it.
class QL_EXPORT NSSet : public NSObject {
    QL_OBJECT(NSSet, NSObject)
public:
    ~NSSet() override;

    static Ref<NSSet> set();
    static Ref<NSSet> setWithArray(const NSArray& objects);

    NSUInteger count() const { return _objects.size(); }
    bool containsObject(const NSObject* object) const;
    Ref<NSObject> member(const NSObject* object) const;
    Ref<NSObject> anyObject() const;
    Ref<NSArray> allObjects() const;
    // Refers to the live vector, so editing a mutable set during a loop over it can invalidate the
    // iterators.
    const std::vector<Ref<NSObject>>& objects() const { return _objects; }
    bool isSubsetOfSet(const NSSet& other) const;

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    Ref<NSString> description() const override;
    Ref<NSObject> copyWithZone() const override;
    Ref<NSObject> mutableCopy() const override;

protected:
    NSSet() = default;
    // The copied index holds the same raw pointers, which stay valid because the copied vector
    // owns those objects too.
    NSSet(const NSSet& other) = default;

    // Needs a non-null object, and objects that are equal must hash alike.
    struct MemberHash {
        std::size_t operator()(const NSObject* object) const { return object->hash(); }
    };
    struct MemberEqual {
        bool operator()(const NSObject* a, const NSObject* b) const { return a->isEqual(b); }
    };

    bool insertObject(Ref<NSObject> object);
    void eraseObject(const NSObject* object);

    // Owns the members, in insertion order.
    std::vector<Ref<NSObject>> _objects;
    // Borrows its pointers from _objects, so an entry must leave before its object is released.
    std::unordered_set<const NSObject*, MemberHash, MemberEqual> _members;
};

class QL_EXPORT NSMutableSet : public NSSet {
    QL_OBJECT(NSMutableSet, NSSet)
public:
    ~NSMutableSet() override;

    static Ref<NSMutableSet> set();

    void addObject(Ref<NSObject> object);
    void addObjectsFromArray(const NSArray& objects);
    void removeObject(const NSObject* object);
    void removeAllObjects();

    Ref<NSObject> copyWithZone() const override;

protected:
    NSMutableSet() = default;
    NSMutableSet(const NSMutableSet& other) = default;
};
