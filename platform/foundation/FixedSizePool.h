// FixedSizePool: memory for many objects of one size, handed out from large slabs and taken back
// into a free list. A filled report makes a text and an attributed string per table cell; a
// block from here costs a few instructions where the general allocator searches its bins, and
// carries no header. Slabs are kept until the pool goes. Single-threaded by design.
#pragma once

#include "platform/foundation/Export.h"

#include <cstddef>
#include <new>
#include <vector>

namespace ql {

// Whether classes take their objects from pools: not under AddressSanitizer, which must see each
// object's own allocation to report a use after release.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool poolsObjects = false;
#else
inline constexpr bool poolsObjects = true;
#endif

} // namespace ql

class QL_EXPORT FixedSizePool {
public:
    // Blocks are aligned to this, which objects of the size must not need more than.
    static constexpr std::size_t blockAlignment = alignof(void*);

    // The size is rounded up to the alignment.
    explicit FixedSizePool(std::size_t blockSize);
    ~FixedSizePool();
    FixedSizePool(const FixedSizePool&) = delete;
    FixedSizePool& operator=(const FixedSizePool&) = delete;

    std::size_t blockSize() const { return _blockSize; }
    void* allocate()
    {
        if (FreeBlock* block = _free) {
            _free = block->next;
            return block;
        }
        if (_next == _end)
            addSlab();
        void* block = _next;
        _next += _blockSize;
        return block;
    }
    // A block this pool handed out.
    void deallocate(void* block) noexcept
    {
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = _free;
        _free = freed;
    }
    // For a class's own operator new and delete: a block for an object that fits while pools are
    // on, the global allocator's memory otherwise (a larger subclass, a sanitized build).
    void* allocate(std::size_t size) { return fits(size) ? allocate() : ::operator new(size); }
    void deallocate(void* block, std::size_t size) noexcept
    {
        if (fits(size))
            deallocate(block);
        else
            ::operator delete(block);
    }

private:
    bool fits(std::size_t size) const { return ql::poolsObjects && size <= _blockSize; }

    struct FreeBlock {
        FreeBlock* next;
    };
    void addSlab();

    std::size_t _blockSize;
    FreeBlock* _free = nullptr;
    char* _next = nullptr;
    char* _end = nullptr;
    struct Slab {
        char* memory;
        std::size_t bytes;
    };
    std::vector<Slab> _slabs;
    std::size_t _slabBytes = 0;
};
