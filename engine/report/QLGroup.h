// QLGroup: the tree a table makes of its objects: a group is an array whose elements are its
// subgroups or, at the bottom, the objects. It works wherever an array does (key chains and their
// aggregates, objectsAtLevel, sorting) and also answers its grouping key.
//
//   Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(objects, keys, orderings);
//   for (const Ref<NSObject>& region : *top) ...   // one group per region, in sorted order
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSString.h"

class QLGroup : public NSMutableArray {
    QL_OBJECT(QLGroup, NSMutableArray)
public:
    // Grouping levels a table may have: one header, details and summary row each.
    static constexpr NSUInteger maximumGroupingLevels = 16;

    ~QLGroup() override;
    // Registers its grouping key for the key-chain aggregates.
    static void setUpClass(Class& record);

    // The top group of the objects: flattened over the to-many keys that follow the objects'
    // entity name in the keys, grouped level by level by the keys (all but the last, which
    // names the bottom groups) and sorted by the orderings at every level. More grouping keys
    // than maximumGroupingLevels raise NSGenericException naming the report's template.
    static Ref<QLGroup> groupFromArrayWithGroupingKeysAndSortOrdering(const NSArray* objects, const NSArray* groupingKeys,
                                                                      const NSArray* sortOrderings);
    // Raises NSGenericException, naming the file, when a table has more grouping keys than the
    // fixed number of levels.
    static void checkGroupingLevelCount(NSUInteger count, const NSString* fileName);

    // QLGroup(Flattening): engine/report/QLGroup+Flattening.cpp
    // The objects, with each object replaced by one QLGroupingDictionary per element of every
    // to-many key chain among the keys after the index (NSNotFound: none); the objects
    // themselves when nothing is flattened.
    static Ref<NSArray> flattenArrayWithKeysStartingAtIndex(const NSArray& objects, const NSArray& keys,
                                                            NSUInteger index);

    // The key that splits this group's elements into subgroups; the bottom group key for a
    // group of objects.
    Ref<NSString> key() const;
    void setKey(Ref<NSString> key);
    QLGroup* parent() const { return _parent; }
    void setParent(QLGroup* parent) { _parent = parent; }
    // 0 for the top group, else the parent's plus 1.
    int parentCount() const;
    const Ref<NSString>& bottomGroupKey() const { return _bottomGroupKey; }
    void setBottomGroupKey(Ref<NSString> key);
    // The elements: the group is its own mutable array.
    Ref<NSMutableArray> array();

    // Splits the elements by their values for the key of this group's level into subgroups, in
    // the order their values are first met ("NullKey" for objects without a value), then does
    // the same inside each subgroup for the next key.
    void groupByKeys(const NSArray& keys);

    // A copy of the whole tree: subgroups are copied and name the copy as their parent; the
    // objects are shared.
    Ref<NSObject> copyWithZone() const override;
    Ref<NSString> description() const override;

protected:
    QLGroup();
    // initWithArray: the group takes the elements (its own array of them).
    explicit QLGroup(const NSArray& objects);
    QLGroup(const QLGroup& other);

private:
    Ref<NSString> _key;
    QLGroup* _parent = nullptr; // not retained: the parent owns this group as an element, and clears this when it dies
    Ref<NSString> _bottomGroupKey;
};
