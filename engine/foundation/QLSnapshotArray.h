// QLSnapshotArray: an array changed in place that hands out immutable snapshots. A snapshot is
// made on first request after a change and kept until the next one, so holders of a snapshot
// never see it change and adding one element costs no copy of the others. The array to change is
// made on the first change: most shapes (filled copies, leaves) never change theirs and keep only
// the snapshot.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"

class QL_EXPORT QLSnapshotArray {
public:
    QLSnapshotArray();
    // A copy shares the snapshot, so both hand out the same one until either changes.
    QLSnapshotArray(const QLSnapshotArray& other);
    QLSnapshotArray& operator=(const QLSnapshotArray&) = delete;

    // The live elements: valid until the next change, for walks that change nothing.
    const NSArray& objects() const { return _objects ? *_objects : *_snapshot; }
    NSUInteger count() const { return objects().count(); }
    const Ref<NSArray>& snapshot() const;

    // Keeps the argument's immutable copy as the snapshot.
    void setArray(const NSArray& array);
    void insertObject(Ref<NSObject> object, NSUInteger index);
    // Removes every occurrence of the object.
    void removeObjectIdenticalTo(const NSObject* object);

private:
    NSMutableArray& objectsToChange();

    // Nil until the first change; the snapshot holds the elements until then.
    Ref<NSMutableArray> _objects;
    mutable Ref<NSArray> _snapshot;
};
