#include "platform/foundation/ObjectBlocks.h"

#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define QL_OBJECT_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QL_OBJECT_BLOCKS 0
#endif
#endif
#ifndef QL_OBJECT_BLOCKS
#define QL_OBJECT_BLOCKS 1
#endif

// Room for a number or a dictionary, in steps of the strictest alignment.
constexpr std::size_t blockSize = 96;
static_assert(blockSize % alignof(std::max_align_t) == 0);

// Slabs are kept for the process; freed blocks are reused. Single-threaded, like the reference
// counts of the objects themselves. Address-sanitized builds leave these objects to the
// sanitizer's allocator, which checks their use.
class BlockPool {
public:
    void* allocate()
    {
        if (_free) {
            FreeBlock* block = _free;
            _free = block->next;
            return block;
        }
        if (_next == _end)
            addSlab();
        void* block = _next;
        _next += blockSize;
        return block;
    }

    void release(void* block) noexcept { _free = new (block) FreeBlock {_free}; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t blocksPerSlab = 512;

    void addSlab()
    {
        _next = static_cast<char*>(::operator new(blockSize * blocksPerSlab));
        _end = _next + blockSize * blocksPerSlab;
    }

    FreeBlock* _free = nullptr;
    char* _next = nullptr;
    char* _end = nullptr;
};

BlockPool& blockPool()
{
    // Never destroyed: objects may be released by other objects' destructors at exit.
    static BlockPool* pool = new BlockPool;
    return *pool;
}

} // namespace

void* ql::allocateObjectBlock(std::size_t size)
{
    if (!QL_OBJECT_BLOCKS || size > blockSize)
        return ::operator new(size);
    return blockPool().allocate();
}

void ql::releaseObjectBlock(void* block, std::size_t size) noexcept
{
    if (!QL_OBJECT_BLOCKS || size > blockSize) {
        ::operator delete(block, size);
        return;
    }
    blockPool().release(block);
}
