// QLCopiedArray: a mutable array that belongs to its holder alone: a copy of the holder starts
// with an array of its own holding the same elements, so the holder's copy constructor can be
// defaulted.
#pragma once

#include "platform/foundation/NSArray.h"

class QLCopiedArray {
public:
    QLCopiedArray()
        : _array(NSMutableArray::array())
    {
    }
    QLCopiedArray(const QLCopiedArray& other)
        : _array(NSMutableArray::arrayWithArray(*other._array))
    {
    }
    QLCopiedArray& operator=(const QLCopiedArray&) = delete;

    const Ref<NSMutableArray>& array() const { return _array; }
    NSMutableArray* operator->() const { return _array.get(); }
    NSMutableArray& operator*() const { return *_array; }

private:
    Ref<NSMutableArray> _array;
};
