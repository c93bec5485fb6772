#include "platform/foundation/HugePageMemory.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

bool isMapped(std::size_t bytes)
{
    return ql::mapsHugePages && bytes >= ql::hugePageSize;
}

std::size_t roundedToPages(std::size_t bytes)
{
    return (bytes + ql::hugePageSize - 1) / ql::hugePageSize * ql::hugePageSize;
}

} // namespace

void* ql::allocateHugePageMemory(std::size_t bytes)
{
    static_assert(alignof(std::max_align_t) <= hugePageSize);
    if (!isMapped(bytes))
        return ::operator new(bytes);
    std::size_t size = roundedToPages(bytes);
    // One page more than needed, so that an aligned run of pages lies inside; the ends go back.
    std::size_t mapped = size + hugePageSize;
    void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    auto start = reinterpret_cast<std::uintptr_t>(mapping);
    std::uintptr_t aligned = (start + hugePageSize - 1) / hugePageSize * hugePageSize;
    if (aligned > start)
        ::munmap(mapping, aligned - start);
    if (std::uintptr_t end = aligned + size; end < start + mapped)
        ::munmap(reinterpret_cast<void*>(end), start + mapped - end);
    // Advice only: without huge pages the memory is still good.
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void ql::releaseHugePageMemory(void* memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
    if (!isMapped(bytes))
        ::operator delete(memory);
    else
        ::munmap(memory, roundedToPages(bytes));
}
