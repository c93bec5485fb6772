// Object blocks: one pool shared by the small value objects a data file makes by the ten
// thousand (numbers, row dictionaries), so that the objects of one row, made one after the other,
// lie side by side. Sizes above the block, and every size under AddressSanitizer, go to the
// global allocator.
#pragma once

#include "platform/foundation/Export.h"

#include <cstddef>

namespace ql {

QL_EXPORT void* allocateObjectBlock(std::size_t size);
QL_EXPORT void releaseObjectBlock(void* block, std::size_t size) noexcept;

} // namespace ql
