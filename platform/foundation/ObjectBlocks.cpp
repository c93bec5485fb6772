#include "platform/foundation/ObjectBlocks.h"

#include "platform/foundation/FixedSizePool.h"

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
    return blockPool().allocate(size);
}

void ql::releaseObjectBlock(void* block, std::size_t size) noexcept
{
    blockPool().deallocate(block, size);
}
