// HugePageMemory: memory for large arrays and slabs that a fetch or a fill writes from end to end
// (a million records, their index), asked of the system in whole 2 MiB pages that it may back by
// huge pages: one page fault for 2 MiB instead of 512, which on a virtual machine is the larger
// part of the time spent filling such memory. Where huge pages are off, it is ordinary memory.
// Requests below the page size use the global allocator.
#pragma once

#include "platform/foundation/Export.h"

#include <cstddef>
#include <new>

namespace ql {

inline constexpr std::size_t hugePageSize = std::size_t(2) << 20;

// Not under AddressSanitizer: its leak check looks for pointers in the allocator's memory only,
// and would take objects held from mapped memory for leaks.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool mapsHugePages = false;
#else
inline constexpr bool mapsHugePages = true;
#endif

// At least bytes of memory; whole huge pages, aligned to one, from hugePageSize on. Throws
// std::bad_alloc when the system has no more.
QL_EXPORT void* allocateHugePageMemory(std::size_t bytes);
// Memory from allocateHugePageMemory with the same byte count.
QL_EXPORT void releaseHugePageMemory(void* memory, std::size_t bytes) noexcept;

// For a host program, first in main: the heap grows once by reserveBytes, which the system may
// back by huge pages where it grants them on request; every thread allocates from this heap, and
// its objects start at the first huge page (below it the heap could have 4 KiB pages only). A run
// that makes tens of megabytes of small objects then takes a page fault per 2 MiB, not per 4 KiB:
// on a virtual machine each costs tens of microseconds. Untouched reserve costs address space
// only. Where malloc does not grow the heap with sbrk (sanitized builds), nothing changes.
QL_EXPORT void useHugePagesForHeap(std::size_t reserveBytes);

// For standard containers that grow large.
template <class T>
struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count) { return static_cast<T*>(allocateHugePageMemory(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) noexcept { releaseHugePageMemory(memory, count * sizeof(T)); }
    template <class U>
    bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace ql
