#include "platform/foundation/FixedSizePool.h"

#include <algorithm>

namespace {

// Blocks per slab: a slab stays below the size the general allocator maps on its own.
constexpr std::size_t blocksPerSlab = 256;

} // namespace

FixedSizePool::FixedSizePool(std::size_t blockSize)
    : _blockSize((std::max(blockSize, sizeof(FreeBlock)) + blockAlignment - 1) / blockAlignment * blockAlignment)
{
}

FixedSizePool::~FixedSizePool()
{
    for (char* slab : _slabs)
        ::operator delete(slab);
}

void FixedSizePool::addSlab()
{
    _slabs.reserve(_slabs.size() + 1);
    char* slab = static_cast<char*>(::operator new(_blockSize * blocksPerSlab));
    _slabs.push_back(slab);
    _next = slab;
    _end = slab + _blockSize * blocksPerSlab;
}
