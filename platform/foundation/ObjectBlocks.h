// Object blocks: the memory of the small value objects a data file makes by the ten thousand
// (numbers, row dictionaries), carved in order from slabs so that the objects of one row lie side
// by side, with a free list for the blocks of released objects. A few instructions per object
// instead of a trip through malloc. Sizes above the block go to the global allocator.
#pragma once

#include "platform/foundation/Export.h"

#include <cstddef>

namespace ql {

QL_EXPORT void* allocateObjectBlock(std::size_t size);
QL_EXPORT void releaseObjectBlock(void* block, std::size_t size) noexcept;

} // namespace ql
