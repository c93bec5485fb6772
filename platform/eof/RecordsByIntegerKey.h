// RecordsByIntegerKey: an editing context's records of one entity by a primary key of one
// integral number, the common case, in one open-addressed array: a fetch of a million rows
// registers a million keys, and a node-based map would allocate and later free each one.
// Records are only added, never removed (they stay registered as long as their context).
#pragma once

#include "platform/foundation/HugePageMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class EOGenericRecord;

namespace ql {

class RecordsByIntegerKey {
public:
    // The record registered under the key, or nil.
    EOGenericRecord* find(long long key) const;
    // Registers the record under a key not registered yet.
    void insert(long long key, EOGenericRecord* record);
    std::size_t size() const { return _count; }

private:
    struct Slot {
        long long key = 0;
        EOGenericRecord* record = nullptr; // nil: the slot is free
    };
    std::size_t slotIndex(long long key) const;
    void grow();

    std::vector<Slot, HugePageAllocator<Slot>> _slots; // a prime number of them, at most 3/4 used
    std::size_t _count = 0;
};

} // namespace ql
