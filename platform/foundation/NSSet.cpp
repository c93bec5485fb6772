/*
 * Keeps every member in two containers: a vector of owning references, which gives insertion
 * order, and a hash index of raw pointers, which answers membership through the members' own hash
 * and isEqual. Insertion and removal of single objects go through insertObject and eraseObject,
 * which change both containers together. Lookups ask the index, while enumeration, copying and
 * description walk the vector. The mutable class forwards its edits to those two methods, apart
 * from removeAllObjects, which empties both containers itself.
 */
#include "platform/foundation/NSSet.h"

#include "platform/foundation/ComparisonDepth.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------------------------------------
// NSSet

NSSet::~NSSet() = default;

Ref<NSSet> NSSet::set()
{
    return make<NSSet>();
}

// Of several equal objects in the array, the first stays and the later ones are dropped by
// insertObject.
Ref<NSSet> NSSet::setWithArray(const NSArray& objects)
{
    auto set = make<NSSet>();
    for (const Ref<NSObject>& object : objects)
        set->insertObject(object);
    return set;
}

bool NSSet::containsObject(const NSObject* object) const
{
    // Null is ruled out first because the index hashes by calling a method on the pointer.
    return object && _members.contains(object);
}

// Gives the stored object, which can be a different instance from an equal argument.
Ref<NSObject> NSSet::member(const NSObject* object) const
{
    if (!object)
        return nullptr;
    auto found = _members.find(object);
    if (found == _members.end())
        return nullptr;
    return Ref<NSObject>(const_cast<NSObject*>(*found));
}

// The pick is not random: it is the oldest member still in the set.
Ref<NSObject> NSSet::anyObject() const
{
    if (_objects.empty())
        return nullptr;
    return _objects.front();
}

Ref<NSArray> NSSet::allObjects() const
{
    return make<NSArray>(_objects);
}

// Takes one index lookup in the other set per member; an empty set is a subset of any set.
bool NSSet::isSubsetOfSet(const NSSet& other) const
{
    return std::all_of(_objects.begin(), _objects.end(),
                       [&other](const Ref<NSObject>& object) { return other.containsObject(object.get()); });
}

bool NSSet::isEqual(const NSObject* other) const
{
    if (other == this)
        return true;
    auto* set = dynamic_cast<const NSSet*>(other);
    // Members are distinct, so equal counts plus the subset test below prove equality in both
    // directions, whatever the order.
    if (!set || set->count() != count())
        return false;
    // Comparing members can lead back here when sets hold sets. Past the depth limit the sets
    // count as unequal, which stops the recursion.
    ql::ComparisonDepth level;
    return !level.exceeded() && isSubsetOfSet(*set);
}

// The count, as on the platform: cheap, and equal sets always agree.
std::size_t NSSet::hash() const
{
    return _objects.size();
}

Ref<NSString> NSSet::description() const
{
    auto text = NSMutableString::stringWithUTF8String("{(");
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        if (i > 0)
            text->appendString(", ");
        // A member with a null description adds no text, but its separator has already been
        // written.
        Ref<NSString> description = _objects[i]->description();
        if (description)
            text->appendString(*description);
    }
    text->appendString(")}");
    return static_ref_cast<NSString>(text->copy());
}

// A plain set has no public editing methods, so sharing the same object serves as a copy.
Ref<NSObject> NSSet::copyWithZone() const
{
    return Ref<NSObject>(const_cast<NSSet*>(this));
}

Ref<NSObject> NSSet::mutableCopy() const
{
    auto copy = make<NSMutableSet>();
    for (const Ref<NSObject>& object : _objects)
        copy->addObject(object);
    return copy;
}

// Returns true only when the object was new; an equal member already present is kept and the
// argument dropped.
bool NSSet::insertObject(Ref<NSObject> object)
{
    if (!object)
        NSException::raise(NSInvalidArgumentException, "*** -[NSMutableSet addObject:]: object cannot be nil");
    if (_members.contains(object.get()))
        return false;
    // The index takes the raw pointer before the move below empties the reference.
    _members.insert(object.get());
    _objects.push_back(std::move(object));
    return true;
}

void NSSet::eraseObject(const NSObject* object)
{
    auto found = object ? _members.find(object) : _members.end();
    if (found == _members.end())
        return;
    // The pointer is read out first, since erasing makes the iterator invalid.
    const NSObject* stored = *found;
    _members.erase(found);
    // The stored object may be the argument and held only here: release it at the end.
    auto position = std::find_if(_objects.begin(), _objects.end(),
                                 [stored](const Ref<NSObject>& element) { return element.get() == stored; });
    Ref<NSObject> removed = std::move(*position);
    _objects.erase(position);
}

// ---------------------------------------------------------------------------------------------
// NSMutableSet

NSMutableSet::~NSMutableSet() = default;

Ref<NSMutableSet> NSMutableSet::set()
{
    return make<NSMutableSet>();
}

void NSMutableSet::addObject(Ref<NSObject> object)
{
    insertObject(std::move(object));
}

void NSMutableSet::addObjectsFromArray(const NSArray& objects)
{
    for (const Ref<NSObject>& object : objects)
        insertObject(object);
}

void NSMutableSet::removeObject(const NSObject* object)
{
    eraseObject(object);
}

void NSMutableSet::removeAllObjects()
{
    // The index goes first, while its pointers still refer to live objects. The vector is then
    // swapped out before its references are released, so code run by a member's destructor finds
    // an empty set.
    _members.clear();
    std::vector<Ref<NSObject>> removed = std::exchange(_objects, {});
}

// Builds a separate immutable set, so later edits to this one do not show in the copy.
Ref<NSObject> NSMutableSet::copyWithZone() const
{
    return NSSet::setWithArray(*allObjects());
}
