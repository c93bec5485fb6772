/*
 * Keeps an ordered list of object references in one vector, used by both the immutable and the
 * mutable class. Methods that derive an array copy the vector, change the copy and wrap it in a
 * new object, while the editing methods change the vector in place. Nil is turned away where
 * elements enter, so the loops can call elements without testing them. Index, range and nil checks
 * run before any change, so a call they reject leaves the list as it was. Removals generally move
 * elements into a local first, so that code run by their release meets a finished array.
 */
#include "platform/foundation/NSArray.h"

#include "platform/foundation/ComparisonDepth.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSPropertyList.h"

#include <algorithm>
#include <utility>

namespace {

[[noreturn]] void raiseBeyondBounds(const char* method, NSUInteger index, NSUInteger count)
{
    // With a count of 0 the upper bound count - 1 would wrap to the largest unsigned value, so the
    // empty array gets its own wording.
    if (count == 0)
        NSException::raiseFormat(NSRangeException, "*** -[%s]: index %lu beyond bounds for empty array", method, index);
    NSException::raiseFormat(NSRangeException, "*** -[%s]: index %lu beyond bounds [0 .. %lu]", method, index, count - 1);
}

void checkRange(NSRange range, NSUInteger count, const char* method)
{
    // The length is compared with what is left after the location, because location + length could
    // wrap. With 5 elements, {3, 2} passes since 5 - 3 = 2, {3, 3} raises, and {5, 0} is a valid
    // empty range at the end.
    if (range.location > count || range.length > count - range.location)
        NSException::raiseFormat(NSRangeException, "*** -[%s]: range {%lu, %lu} extends beyond bounds [0 .. %lu]",
                                 method, range.location, range.length, count == 0 ? 0 : count - 1);
}

// Reports the position of the first nil found, so the caller can tell which argument was wrong.
void checkObjects(const NSArray::Storage& objects, const char* method)
{
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (!objects[i])
            NSException::raiseFormat(NSInvalidArgumentException, "*** -[%s]: attempt to insert nil object from objects[%lu]",
                                     method, i);
}

void checkObject(const Ref<NSObject>& object, const char* method)
{
    if (!object)
        NSException::raiseFormat(NSInvalidArgumentException, "*** -[%s]: object cannot be nil", method);
}

// Turns the three-way answer into the strict "less than" that std::stable_sort requires.
// NSOrderedSame gives false in both directions, which makes the two elements equivalent and keeps
// their original order.
bool comesBefore(const std::function<NSComparisonResult(NSObject*, NSObject*)>& compare, const Ref<NSObject>& a,
                 const Ref<NSObject>& b)
{
    return compare(a.get(), b.get()) == NSOrderedAscending;
}

std::function<NSComparisonResult(NSObject*, NSObject*)> comparisonBySelector(SEL selector)
{
    return [selector](NSObject* a, NSObject* b) {
        // The element is sent the message with the other element as argument, and just the sign of
        // the answer counts: -5 and -1 both mean ascending.
        int result = a->performSelector(selector, Ref<NSObject>(b)).intValue();
        return result < 0 ? NSOrderedAscending : (result > 0 ? NSOrderedDescending : NSOrderedSame);
    };
}

} // namespace

// ---------------------------------------------------------------------------------------------
// NSArray

NSArray::NSArray(Storage objects)
    : _objects(std::move(objects))
{
    // The member is checked rather than the parameter, which has been moved from. Mutable arrays
    // built from a vector pass through here too, so their elements meet the same nil check.
    checkObjects(_objects, "NSArray initWithObjects:count:");
}

NSArray::~NSArray() = default;

Ref<NSArray> NSArray::array()
{
    return make<NSArray>();
}

Ref<NSArray> NSArray::arrayWithObject(Ref<NSObject> object)
{
    return make<NSArray>(Storage {std::move(object)});
}

Ref<NSArray> NSArray::arrayWithObjects(std::initializer_list<Ref<NSObject>> objects)
{
    return make<NSArray>(Storage(objects));
}

// Makes a new object even when the other array is immutable, unlike copyWithZone. The elements
// themselves are shared, not copied.
Ref<NSArray> NSArray::arrayWithArray(const NSArray& other)
{
    return make<NSArray>(other._objects);
}

// The reference points into the vector, so an edit of a mutable array can leave it dangling. Copy
// the Ref before editing if the element is still needed.
const Ref<NSObject>& NSArray::objectAtIndex(NSUInteger index) const
{
    if (index >= _objects.size())
        raiseBeyondBounds("NSArray objectAtIndex:", index, _objects.size());
    return _objects[index];
}

// An empty array answers nil here, whereas objectAtIndex raises.
Ref<NSObject> NSArray::lastObject() const
{
    if (_objects.empty())
        return nullptr;
    return _objects.back();
}

bool NSArray::containsObject(const NSObject* object) const
{
    return indexOfObject(object) != NSNotFound;
}

NSUInteger NSArray::indexOfObject(const NSObject* object) const
{
    if (!object)
        return NSNotFound;
    // Identity is tried first, which spares the isEqual call. The object searched for is the one
    // asked, not the element, and with duplicates the lowest index wins.
    for (std::size_t i = 0; i < _objects.size(); ++i)
        if (_objects[i].get() == object || object->isEqual(_objects[i].get()))
            return i;
    return NSNotFound;
}

// Compares pointers and sends no message to the elements. Nil needs no special case, as no stored
// element is nil.
NSUInteger NSArray::indexOfObjectIdenticalTo(const NSObject* object) const
{
    for (std::size_t i = 0; i < _objects.size(); ++i)
        if (_objects[i].get() == object)
            return i;
    return NSNotFound;
}

bool NSArray::isEqualToArray(const NSArray& other) const
{
    if (&other == this)
        return true;
    // Comparing the sizes first lets the loop below use one index for both vectors.
    if (other._objects.size() != _objects.size())
        return false;
    // Elements may be arrays that compare their own elements in turn. The level object has to live
    // until the loop ends, because it stands for this comparison while the nested ones run; too
    // deep a nesting answers false.
    ql::ComparisonDepth level;
    if (level.exceeded())
        return false;
    for (std::size_t i = 0; i < _objects.size(); ++i)
        if (!ql::isEqualObjects(_objects[i].get(), other._objects[i].get()))
            return false;
    return true;
}

Ref<NSArray> NSArray::arrayByAddingObject(Ref<NSObject> object) const
{
    // The constructor would also refuse nil, but under its own name. Checking here makes the
    // message name the method that was called.
    checkObject(object, "NSArray arrayByAddingObject:");
    Storage objects = _objects;
    objects.push_back(std::move(object));
    return make<NSArray>(std::move(objects));
}

Ref<NSArray> NSArray::arrayByAddingObjectsFromArray(const NSArray& other) const
{
    // Appending to a separate copy leaves the receiver untouched and also works when both arrays
    // are the same object.
    Storage objects = _objects;
    objects.insert(objects.end(), other._objects.begin(), other._objects.end());
    return make<NSArray>(std::move(objects));
}

// For five elements, {1, 2} yields those at 1 and 2. The range must be checked before the
// iterators are formed, since moving an iterator past the end is undefined.
Ref<NSArray> NSArray::subarrayWithRange(NSRange range) const
{
    checkRange(range, _objects.size(), "NSArray subarrayWithRange:");
    auto first = _objects.begin() + static_cast<std::ptrdiff_t>(range.location);
    return make<NSArray>(Storage(first, first + static_cast<std::ptrdiff_t>(range.length)));
}

Ref<NSString> NSArray::componentsJoinedByString(const NSString& separator) const
{
    std::u16string joined;
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        // The separator goes in front of all but the first element, so one element gives no
        // separator and an empty array gives an empty string.
        if (i > 0)
            joined += separator.characters();
        Ref<NSString> description = _objects[i]->description();
        // A nil description adds no text, but its separator has already been written, so positions
        // in the joined text still match the elements.
        if (description)
            joined += description->characters();
    }
    return make<NSString>(std::move(joined));
}

Ref<NSArray> NSArray::sortedArrayUsingFunction(const std::function<NSComparisonResult(NSObject*, NSObject*)>& compare) const
{
    // The sort moves references within this copy, so the receiver keeps its order and a comparator
    // that raises leaves nothing half sorted.
    Storage objects = _objects;
    std::stable_sort(objects.begin(), objects.end(),
                     [&compare](const Ref<NSObject>& a, const Ref<NSObject>& b) { return comesBefore(compare, a, b); });
    return make<NSArray>(std::move(objects));
}

Ref<NSArray> NSArray::sortedArrayUsingSelector(SEL selector) const
{
    return sortedArrayUsingFunction(comparisonBySelector(selector));
}

// The elements may change the array while they run: the loop works on a snapshot.
void NSArray::makeObjectsPerformSelector(SEL selector) const
{
    Storage objects = _objects;
    for (const Ref<NSObject>& object : objects)
        object->performSelector(selector);
}

void NSArray::makeObjectsPerformSelector(SEL selector, const Ref<NSObject>& argument) const
{
    Storage objects = _objects;
    for (const Ref<NSObject>& object : objects)
        object->performSelector(selector, argument);
}

Ref<NSObject> NSArray::valueForKey(const NSString& key) const
{
    // Arrays of arrays map level by level; an array that contains itself must not recurse
    // for ever. Single-threaded by design.
    static int s_depth = 0;
    constexpr int maximumDepth = 512;
    // The test comes before the guard is built, so a refused call does not count itself. With the
    // depth at 511 the call still runs and raises it to 512; the next nested call raises.
    if (s_depth >= maximumDepth)
        NSException::raiseFormat(NSGenericException, "*** -[NSArray valueForKey:]: arrays nested deeper than %d levels",
                                 maximumDepth);
    // The destructor lowers the depth on a normal return and also when an element's valueForKey
    // throws. Without that, one failure would leave the shared counter too high for later calls.
    // The counter must be static for this local struct to name it.
    struct DepthGuard {
        DepthGuard() { ++s_depth; }
        ~DepthGuard() { --s_depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    } guard;
    Storage values;
    values.reserve(_objects.size());
    for (const Ref<NSObject>& object : _objects) {
        // NSNull elements are not asked for the key; they count as nil, which the next line turns
        // back into NSNull. The result therefore has as many elements as the receiver, in the same
        // positions.
        Ref<NSObject> value = dynamic_cast<const NSNull*>(object.get()) ? nullptr : object->valueForKey(key);
        values.push_back(value ? value : Ref<NSObject>(NSNull::null()));
    }
    return make<NSArray>(std::move(values));
}

bool NSArray::isEqual(const NSObject* other) const
{
    // The cast yields null for nil and for objects that are not arrays. A mutable and an immutable
    // array with equal elements pass and compare as equal.
    auto* array = dynamic_cast<const NSArray*>(other);
    return array && isEqualToArray(*array);
}

// The count, as on the platform: cheap, and equal arrays always agree.
std::size_t NSArray::hash() const
{
    return _objects.size();
}

Ref<NSString> NSArray::description() const
{
    return ql::propertyListDescription(*this);
}

// The cast away from const serves to hand out a reference to this same object. That is right just
// for contents that cannot change, so the mutable class overrides it.
Ref<NSObject> NSArray::copyWithZone() const
{
    return Ref<NSObject>(const_cast<NSArray*>(this));
}

Ref<NSObject> NSArray::mutableCopy() const
{
    return make<NSMutableArray>(_objects);
}

// ---------------------------------------------------------------------------------------------
// NSMutableArray

NSMutableArray::NSMutableArray(Storage objects)
    : NSArray(std::move(objects))
{
}

NSMutableArray::~NSMutableArray() = default;

Ref<NSMutableArray> NSMutableArray::array()
{
    return make<NSMutableArray>();
}

// The result is empty whatever the capacity. A request for 1,000,000 reserves 65,536 slots, and
// the vector grows past that as objects are added.
Ref<NSMutableArray> NSMutableArray::arrayWithCapacity(NSUInteger capacity)
{
    auto array = make<NSMutableArray>();
    // Only a hint: a caller's huge capacity must not allocate up front.
    array->_objects.reserve(std::min<NSUInteger>(capacity, 1 << 16));
    return array;
}

Ref<NSMutableArray> NSMutableArray::arrayWithArray(const NSArray& other)
{
    return make<NSMutableArray>(other.objects());
}

void NSMutableArray::addObject(Ref<NSObject> object)
{
    checkObject(object, "NSMutableArray addObject:");
    _objects.push_back(std::move(object));
}

void NSMutableArray::addObjectsFromArray(const NSArray& other)
{
    // The argument may be the receiver itself.
    Storage objects = other.objects();
    _objects.insert(_objects.end(), objects.begin(), objects.end());
}

void NSMutableArray::insertObject(Ref<NSObject> object, NSUInteger index)
{
    checkObject(object, "NSMutableArray insertObject:atIndex:");
    // An index equal to the size is allowed and appends. The size + 1 makes the message list that
    // slot as valid: with 3 elements, index 5 is reported as beyond [0 .. 3].
    if (index > _objects.size())
        raiseBeyondBounds("NSMutableArray insertObject:atIndex:", index, _objects.size() + 1);
    _objects.insert(_objects.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
}

void NSMutableArray::removeObjectAtIndex(NSUInteger index)
{
    if (index >= _objects.size())
        raiseBeyondBounds("NSMutableArray removeObjectAtIndex:", index, _objects.size());
    // The element may own whatever runs when it goes: take it out first, release it last.
    Ref<NSObject> removed = std::move(_objects[index]);
    _objects.erase(_objects.begin() + static_cast<std::ptrdiff_t>(index));
}

void NSMutableArray::removeLastObject()
{
    if (_objects.empty())
        raiseBeyondBounds("NSMutableArray removeLastObject", 0, 0);
    // The local holds the element until the method returns, so its release happens after the array
    // has already shrunk.
    Ref<NSObject> removed = std::move(_objects.back());
    _objects.pop_back();
}

void NSMutableArray::removeObject(const NSObject* object)
{
    if (!object)
        return;
    // The object may be held only by this array.
    Ref<NSObject> keepAlive(const_cast<NSObject*>(object));
    Storage removed;
    // The partition moves matches to the back and keeps the others in order: removing a from [a,
    // b, a, c] gives [b, c] followed by both a.
    auto kept = std::stable_partition(_objects.begin(), _objects.end(), [object](const Ref<NSObject>& element) {
        return !(element.get() == object || object->isEqual(element.get()));
    });
    // The matches move into a local before the erase, so they are released once the array is
    // complete again. Locals go in reverse order, so keepAlive outlasts this vector.
    removed.assign(std::make_move_iterator(kept), std::make_move_iterator(_objects.end()));
    _objects.erase(kept, _objects.end());
}

void NSMutableArray::removeObjectIdenticalTo(const NSObject* object)
{
    // The matches are all this one object, so this reference alone delays its destruction until
    // the erase is done.
    Ref<NSObject> keepAlive(const_cast<NSObject*>(object));
    std::erase_if(_objects, [object](const Ref<NSObject>& element) { return element.get() == object; });
}

void NSMutableArray::removeObjectsInArray(const NSArray& other)
{
    // The list is copied because the argument may be the receiver, whose order the partition
    // changes while the list is being read.
    Storage doomed = other.objects();
    Storage removed;
    auto kept = std::stable_partition(_objects.begin(), _objects.end(), [&doomed](const Ref<NSObject>& element) {
        return std::none_of(doomed.begin(), doomed.end(), [&element](const Ref<NSObject>& candidate) {
            return ql::isEqualObjects(candidate.get(), element.get());
        });
    });
    removed.assign(std::make_move_iterator(kept), std::make_move_iterator(_objects.end()));
    _objects.erase(kept, _objects.end());
}

void NSMutableArray::removeObjectsInRange(NSRange range)
{
    checkRange(range, _objects.size(), "NSMutableArray removeObjectsInRange:");
    auto first = _objects.begin() + static_cast<std::ptrdiff_t>(range.location);
    // Moving elements out leaves the vector's size and iterators unchanged, so first is still
    // valid for the erase below.
    Storage removed(std::make_move_iterator(first), std::make_move_iterator(first + static_cast<std::ptrdiff_t>(range.length)));
    _objects.erase(first, first + static_cast<std::ptrdiff_t>(range.length));
}

void NSMutableArray::removeAllObjects()
{
    // The array is already empty when the old elements are released at the end of the method.
    Storage removed = std::exchange(_objects, {});
}

void NSMutableArray::replaceObjectAtIndex(NSUInteger index, Ref<NSObject> object)
{
    checkObject(object, "NSMutableArray replaceObjectAtIndex:withObject:");
    if (index >= _objects.size())
        raiseBeyondBounds("NSMutableArray replaceObjectAtIndex:withObject:", index, _objects.size());
    // The old element ends up in the parameter and is released after the new one is in place.
    std::swap(_objects[index], object);
}

void NSMutableArray::exchangeObjectAtIndex(NSUInteger first, NSUInteger second)
{
    if (first >= _objects.size())
        raiseBeyondBounds("NSMutableArray exchangeObjectAtIndex:withObjectAtIndex:", first, _objects.size());
    if (second >= _objects.size())
        raiseBeyondBounds("NSMutableArray exchangeObjectAtIndex:withObjectAtIndex:", second, _objects.size());
    std::swap(_objects[first], _objects[second]);
}

void NSMutableArray::setArray(const NSArray& other)
{
    // The copy is complete before the contents change, and the swap leaves the old elements in the
    // local to be released on return.
    Storage objects = other.objects();
    std::swap(_objects, objects);
}

void NSMutableArray::sortUsingFunction(const std::function<NSComparisonResult(NSObject*, NSObject*)>& compare)
{
    // Sorted on the side: a comparator that raises leaves the array as it was.
    Storage objects = _objects;
    std::stable_sort(objects.begin(), objects.end(),
                     [&compare](const Ref<NSObject>& a, const Ref<NSObject>& b) { return comesBefore(compare, a, b); });
    std::swap(_objects, objects);
}

void NSMutableArray::sortUsingSelector(SEL selector)
{
    sortUsingFunction(comparisonBySelector(selector));
}

// Overrides the base method, which would return this object itself; later edits must not show
// through in the copy.
Ref<NSObject> NSMutableArray::copyWithZone() const
{
    return make<NSArray>(_objects);
}
