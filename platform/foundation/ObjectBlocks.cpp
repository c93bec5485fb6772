#include "platform/foundation/ObjectBlocks.h"

#include "platform/foundation/FixedSizePool.h"

#include <new>

namespace {

// Room for a number or a dictionary.
constexpr std::size_t blockSize = 96;

FixedSizePool& blockPool()
{
    // Never destroyed: objects may be released by other objects' destructors at exit.
    static FixedSizePool& pool = *new FixedSizePool(blockSize);
    return pool;
}

} // namespace

void* ql::allocateObjectBlock(std::size_t size)
{
    if (!ql::poolsObjects || size > blockSize)
        return ::operator new(size);
    return blockPool().allocate();
}

void ql::releaseObjectBlock(void* block, std::size_t size) noexcept
{
    if (!ql::poolsObjects || size > blockSize) {
        ::operator delete(block, size);
        return;
    }
    blockPool().deallocate(block);
}
