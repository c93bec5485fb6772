// QLSnapshotArray: the elements in place, the snapshot made lazily.
#include "engine/foundation/QLSnapshotArray.h"

QLSnapshotArray::QLSnapshotArray()
    : _objects(NSMutableArray::array())
    , _snapshot(NSObject::sharedInstance<NSArray>())
{
}

QLSnapshotArray::QLSnapshotArray(const QLSnapshotArray& other)
    : _objects(NSMutableArray::arrayWithArray(*other._objects))
    , _snapshot(other.snapshot())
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
    Ref<NSArray> snapshot = static_ref_cast<NSArray>(array.copy());
    _objects = NSMutableArray::arrayWithArray(*snapshot);
    _snapshot = std::move(snapshot);
}

void QLSnapshotArray::insertObject(Ref<NSObject> object, NSUInteger index)
{
    _objects->insertObject(std::move(object), index);
    _snapshot = nullptr;
}

void QLSnapshotArray::removeObjectIdenticalTo(const NSObject* object)
{
    _objects->removeObjectIdenticalTo(object);
    _snapshot = nullptr;
}
