#include "platform/foundation/FixedSizePool.h"

#include "platform/foundation/HugePageMemory.h"

#include <algorithm>

namespace {

// Blocks in the first slab: a pool of few objects takes little memory.
constexpr std::size_t firstSlabBlocks = 256;
// Slabs become whole huge pages once the pool holds this much: a page is resident as a whole
// once touched, which only pays for pools that fill many of them.
constexpr std::size_t hugeSlabsFrom = std::size_t(16) << 20;

} // namespace

FixedSizePool::FixedSizePool(std::size_t blockSize)
    : _blockSize((std::max(blockSize, sizeof(FreeBlock)) + blockAlignment - 1) / blockAlignment * blockAlignment)
{
}

FixedSizePool::~FixedSizePool()
{
    for (const Slab& slab : _slabs)
        ql::releaseHugePageMemory(slab.memory, slab.bytes);
}

void FixedSizePool::addSlab()
{
    // Room first, so that a failed push cannot lose the slab; grown by doubling, as a reserve of
    // one more each time would copy the whole list at every slab.
    if (_slabs.size() == _slabs.capacity())
        _slabs.reserve(std::max<std::size_t>(16, 2 * _slabs.capacity()));
    // Each slab twice the one before, up to a huge page's size: a pool of millions of objects
    // asks the system for whole huge pages.
    std::size_t bytes = _slabs.empty() ? _blockSize * firstSlabBlocks : 2 * _slabs.back().bytes;
    if (bytes >= ql::hugePageSize)
        bytes = _slabBytes >= hugeSlabsFrom ? std::max(ql::hugePageSize, _blockSize) : std::max(ql::hugePageSize - 1, _blockSize);
    char* slab = static_cast<char*>(ql::allocateHugePageMemory(bytes));
    _slabs.push_back(Slab {slab, bytes});
    _slabBytes += bytes;
    _next = slab;
    _end = slab + bytes / _blockSize * _blockSize;
}
