#include "platform/foundation/HugePageMemory.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool isMapped(std::size_t bytes)
{
    return ql::mapsHugePages && bytes >= ql::hugePageSize;
}

std::size_t roundedToPages(std::size_t bytes)
{
    return (bytes + ql::hugePageSize - 1) / ql::hugePageSize * ql::hugePageSize;
}

// The heap's part below its huge pages, held so that nothing else is placed there. Never read:
// volatile keeps the compiler from dropping the allocation.
void* volatile g_heapBelowHugePages = nullptr;

} // namespace

void ql::useHugePagesForHeap(std::size_t reserveBytes)
{
    // Blocks below malloc's mmap threshold, so that they come from the heap and make it grow.
    constexpr std::size_t block = std::size_t(64) << 10;
    constexpr int maximumBlocks = 16;
    auto address = [] { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); };
    ::mallopt(M_TOP_PAD, static_cast<int>(reserveBytes));
    // Threads allocate from this heap too: an arena of their own is touched in 4 KiB pages (the PDF
    // writer's compression threads: a hundred page faults each for a compressor's tables).
    ::mallopt(M_ARENA_MAX, 1);
    std::uintptr_t start = address();
    void* blocks[maximumBlocks] = {};
    for (int index = 0; index < maximumBlocks && address() == start; ++index)
        blocks[index] = std::malloc(block);
    auto lowest = reinterpret_cast<std::uintptr_t>(blocks[0]);
    for (void* allocated : blocks)
        std::free(allocated);
    std::uintptr_t first = (start + hugePageSize - 1) & ~(hugePageSize - 1);
    std::uintptr_t end = address() & ~(hugePageSize - 1);
    if (end <= first)
        return;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    // Up to 2 MiB of 4 KiB pages lie below the first huge page, as many page faults as a large
    // run's whole huge-page part: one block that reaches the boundary is taken for good and never
    // written.
    if (first > lowest)
        g_heapBelowHugePages = std::malloc(first - lowest);
}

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
