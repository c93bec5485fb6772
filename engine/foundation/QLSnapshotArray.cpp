// QLSnapshotArray: the elements in place, the snapshot made lazily.
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/foundation/QLSnapshotArray.h"

QLSnapshotArray::QLSnapshotArray()
    : _snapshot(ql::sharedInstance<NSArray>())
{
}

QLSnapshotArray::QLSnapshotArray(const QLSnapshotArray& other)
    : _snapshot(other.snapshot())
{
}

const Ref<NSArray>& QLSnapshotArray::snapshot() const
{
    if (!_snapshot)
        _snapshot = NSArray::arrayWithArray(*_objects);
    return _snapshot;
}

void QLSnapshotArray::setArray(const NSArray& array)
{
    // An immutable argument is its own copy, so callers get back the array they set.
    _snapshot = static_ref_cast<NSArray>(array.copy());
    _objects = nullptr;
}

void QLSnapshotArray::insertObject(Ref<NSObject> object, NSUInteger index)
{
    objectsToChange().insertObject(std::move(object), index);
    _snapshot = nullptr;
}

void QLSnapshotArray::removeObjectIdenticalTo(const NSObject* object)
{
    objectsToChange().removeObjectIdenticalTo(object);
    _snapshot = nullptr;
}

NSMutableArray& QLSnapshotArray::objectsToChange()
{
    if (!_objects)
        _objects = NSMutableArray::arrayWithArray(*_snapshot);
    return *_objects;
}
