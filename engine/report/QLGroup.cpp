/*
 * Turns a flat array of objects into a tree of groups. The objects are flattened, put under one
 * top group, split level by level by the values of the grouping keys, and sorted last. A group's
 * depth, counted through its parent pointers, picks the key it splits by, so a subgroup needs its
 * parent set before it is split in turn. References own the tree downwards, while parents are
 * plain pointers that the destructor clears and copying sets anew.
 */
#include "engine/report/QLGroup.h"

#include "engine/foundation/NSArray+QuilloraArraySort.h"
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/foundation/NSValue+Quillora.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/report/QLGroupingDictionary.h"
#include "engine/report/QuilloraRun.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSValue.h"

#include <unordered_map>
#include <vector>

namespace {

// With ValueEqual, lets a table keyed by raw pointers compare what the values contain. The table
// owns nothing, so its user must keep the values alive.
struct ValueHash {
    std::size_t operator()(const NSObject* value) const { return value->hash(); }
};

struct ValueEqual {
    bool operator()(const NSObject* a, const NSObject* b) const { return a->isEqual(b); }
};

// Whether an object is of a kind, cast once per run of objects of one class: rows mostly
// share their classes, and a failing cast walks the whole class hierarchy.
class KindByClass {
public:
    using Test = bool (*)(const NSObject& object);

    explicit KindByClass(Test test) : _test(test) {}

    bool operator()(const NSObject& object)
    {
        const Class* record = object.classObject();
        // The record starts as null, so the first object is tested. The remembered answer holds
        // only for a test whose result depends on the class alone.
        if (record != _record) {
            _record = record;
            _isKind = _test(object);
        }
        return _isKind;
    }

private:
    Test _test;
    const Class* _record = nullptr;
    bool _isKind = false;
};

// The value a group is found by: nil is "NullKey"; strings, values and dates as they are; any
// other object wrapped, so equal objects meet in one group.
class GroupingValues {
public:
    Ref<NSObject> operator()(Ref<NSObject> value)
    {
        // NSNull counts as no value too, so it shares the "NullKey" group with nil.
        if (!value || _isNull(*value))
            return NSString::stringWithUTF8String("NullKey");
        if (_isPlain(*value))
            return value;
        return ql::valueWithObject(std::move(value));
    }

private:
    static bool isNull(const NSObject& object) { return dynamic_cast<const NSNull*>(&object); }
    static bool isPlain(const NSObject& object)
    {
        return dynamic_cast<const NSString*>(&object) || dynamic_cast<const NSValue*>(&object) || dynamic_cast<const NSDate*>(&object);
    }

    KindByClass _isNull {isNull};
    KindByClass _isPlain {isPlain};
};

bool isGroup(const NSObject& object)
{
    return dynamic_cast<const QLGroup*>(&object);
}

// The grouping keys that are strings: the list comes from a template.
Ref<NSArray> stringKeysOf(const NSArray* keys)
{
    // Dropping other kinds here is what allows the unchecked cast in stringAt.
    auto strings = NSMutableArray::array();
    if (!keys)
        return strings;
    for (const Ref<NSObject>& key : *keys)
        if (dynamic_cast<NSString*>(key.get()))
            strings->addObject(key);
    return strings;
}

Ref<NSString> stringAt(const NSArray& keys, NSUInteger index)
{
    // An index past the end gives null, which groupByKeys takes as the sign that there is nothing
    // to split by.
    return index < keys.count() ? static_ref_cast<NSString>(keys.objectAtIndex(index)) : nullptr;
}

} // namespace

QLGroup::QLGroup() = default;

QLGroup::QLGroup(const NSArray& objects) : NSMutableArray(objects.objects())
{
}

// The parent is left out, so a copy starts as the top of its own tree. The elements are still
// shared at this point; copyWithZone replaces the subgroups.
QLGroup::QLGroup(const QLGroup& other)
    : NSMutableArray(other)
    , _key(other._key)
    , _bottomGroupKey(other._bottomGroupKey)
{
}

QLGroup::~QLGroup()
{
    KindByClass elementIsGroup(isGroup);
    for (const Ref<NSObject>& element : _objects) {
        if (!elementIsGroup(*element))
            continue;
        auto& group = static_cast<QLGroup&>(*element);
        // A subgroup can outlive this group when someone else holds it, and would then keep a
        // dangling parent. One that has since been given another parent is left alone.
        if (group._parent == this)
            group._parent = nullptr;
    }
}

void QLGroup::setUpClass(Class& record)
{
    ql::registerGroupingKeyLookup(&record, [](const NSArray& group) { return static_cast<const QLGroup&>(group).key(); });
}

void QLGroup::checkGroupingLevelCount(NSUInteger count, const NSString* fileName)
{
    if (count <= maximumGroupingLevels)
        return;
    NSException::raiseFormat(NSGenericException, "%@: a table groups on %lu keys, but at most %lu grouping levels are possible",
                             fileName ? Ref<NSString>(const_cast<NSString*>(fileName)) : NSString::stringWithUTF8String("(template)"),
                             count, maximumGroupingLevels);
}

Ref<QLGroup> QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(const NSArray* objects, const NSArray* groupingKeys,
                                                                   const NSArray* sortOrderings)
{
    Ref<NSArray> keys = stringKeysOf(groupingKeys);
    // The run and its document are looked up only when there are too many keys, just to name the
    // file in the message: 16 keys pass, 17 raise.
    if (keys->count() > maximumGroupingLevels) {
        QuilloraRun* run = QuilloraRun::currentRun();
        const QLDocumentInfo* document = run ? run->currentDocumentInfo().get() : nullptr;
        checkGroupingLevelCount(keys->count(), document ? document->filename().get() : nullptr);
    }
    Ref<NSArray> elements = objects ? Ref<NSArray>(const_cast<NSArray*>(objects)) : NSArray::array();
    NSUInteger entityIndex = NSNotFound;
    // The last object stands for all of them when the entity name is looked up. With no objects,
    // or a name that is not among the keys, the index stays NSNotFound and nothing is flattened.
    if (Ref<NSObject> last = elements->lastObject())
        entityIndex = keys->indexOfObject(QLGroupingDictionary::entityNameForObject(*last).get());
    auto group = make<QLGroup>(*flattenArrayWithKeysStartingAtIndex(*elements, *keys, entityIndex));
    group->setKey(stringAt(*keys, 0));
    group->setBottomGroupKey(keys->count() ? stringAt(*keys, keys->count() - 1) : nullptr);
    // The last key never splits. For the keys region, city, id, the objects are split by region
    // and then by city, and id becomes the key of the bottom groups. With a single key the top
    // group holds the objects directly.
    if (keys->count() > 1)
        group->groupByKeys(*keys->subarrayWithRange(NSMakeRange(0, keys->count() - 1)));
    ql::sortBySortOrderings(*group, sortOrderings);
    return group;
}

Ref<NSString> QLGroup::key() const
{
    return _key;
}

void QLGroup::setKey(Ref<NSString> key)
{
    _key = std::move(key);
}

int QLGroup::parentCount() const
{
    int count = 0;
    for (const QLGroup* group = _parent; group; group = group->_parent)
        ++count;
    return count;
}

void QLGroup::setBottomGroupKey(Ref<NSString> key)
{
    _bottomGroupKey = std::move(key);
}

Ref<NSMutableArray> QLGroup::array()
{
    return Ref<NSMutableArray>(this);
}

void QLGroup::groupByKeys(const NSArray& keys)
{
    auto level = static_cast<NSUInteger>(parentCount());
    // The top group is level 0 and takes the first key. Its subgroups carry the second key as
    // their own, or the bottom group key when no further key splits them.
    Ref<NSString> key = stringAt(keys, level);
    if (!key)
        return;
    Ref<NSString> subKey = level + 1 < keys.count() ? stringAt(keys, level + 1) : _bottomGroupKey;
    // Groups by value in a hash table: one lookup per object, whatever the number of groups.
    std::unordered_map<const NSObject*, QLGroup*, ValueHash, ValueEqual> groupsByValue;
    // Owns the values the table points to. A "NullKey" string or a wrapper made in the loop would
    // otherwise die at the end of its pass and leave a dangling key.
    std::vector<Ref<NSObject>> values;
    Storage groups;
    // The values are matched to the elements by index, and each is moved out once.
    std::vector<Ref<NSObject>> keyValues = ql::valuesForKeyChain(_objects, *key);
    GroupingValues groupingValue;
    for (std::size_t index = 0; index < _objects.size(); ++index) {
        const Ref<NSObject>& element = _objects[index];
        Ref<NSObject> value = groupingValue(std::move(keyValues[index]));
        auto found = groupsByValue.find(value.get());
        QLGroup* group = found == groupsByValue.end() ? nullptr : found->second;
        if (!group) {
            auto newGroup = make<QLGroup>();
            newGroup->_parent = this;
            newGroup->_key = subKey;
            newGroup->_bottomGroupKey = _bottomGroupKey;
            group = newGroup.get();
            groups.push_back(std::move(newGroup));
            // The pointer has to be taken before the value is moved into the list on the next
            // line.
            groupsByValue.emplace(value.get(), group);
            values.push_back(std::move(value));
        }
        group->_objects.push_back(element);
    }
    // Replaced only after the loop, which still reads the old elements; by now each object is held
    // by its subgroup.
    _objects = std::move(groups);
    if (level + 1 >= keys.count())
        return;
    // The whole key list is passed on, since each subgroup finds its own key by its depth. The
    // cast holds because the elements were all made as groups above.
    for (const Ref<NSObject>& group : _objects)
        static_cast<QLGroup&>(*group).groupByKeys(keys);
}

Ref<NSObject> QLGroup::copyWithZone() const
{
    Ref<QLGroup> copy = make<QLGroup>(*this);
    // The copy still shares its elements here. Subgroups are swapped for deep copies, and other
    // elements stay shared.
    for (Ref<NSObject>& element : copy->_objects) {
        auto* group = dynamic_cast<QLGroup*>(element.get());
        if (!group)
            continue;
        auto subgroup = static_ref_cast<QLGroup>(group->copyWithZone());
        // The recursive copy comes back without a parent, and its depth would count as 0 if this
        // were not set.
        subgroup->_parent = copy.get();
        element = subgroup;
    }
    return copy;
}

Ref<NSString> QLGroup::description() const
{
    Ref<NSObject> last = lastObject();
    Ref<NSString> lastClass = last ? last->className() : nullptr;
    Ref<NSString> parentKey = _parent ? _parent->key() : nullptr;
    if (!parentKey)
        return NSString::stringWithFormat("QLGroup <%@>, %d objects of class %@ - top level grouping on key %@",
                                          ql::addressString(*this), static_cast<int>(count()), lastClass, _key);
    // The common value is read from the last element through the parent's key, the one this group
    // was split by.
    return NSString::stringWithFormat("QLGroup <%@>, %d objects of class %@ with common %@:\n%@", ql::addressString(*this),
                                      static_cast<int>(count()), lastClass, parentKey,
                                      last ? ql::valueForKeyChain(*last, *parentKey) : nullptr);
}
