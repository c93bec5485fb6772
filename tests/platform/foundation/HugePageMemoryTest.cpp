#include "platform/foundation/HugePageMemory.h"

#include "tests/support/TestSupport.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Small requests and large ones (whole huge pages, aligned to one when mapped) give memory that
// can be written from end to end and given back.
TEST(HugePageMemoryTest, EverySizeGivesWritableMemory)
{
    for (std::size_t bytes : {std::size_t(1), std::size_t(4096), ql::hugePageSize - 1, ql::hugePageSize,
                              3 * ql::hugePageSize + 5}) {
        SCOPED_TRACE(bytes);
        auto* memory = static_cast<unsigned char*>(ql::allocateHugePageMemory(bytes));
        ASSERT_TRUE(memory);
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(memory) % alignof(std::max_align_t));
        if (ql::mapsHugePages && bytes >= ql::hugePageSize) {
            EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(memory) % ql::hugePageSize);
        }
        std::memset(memory, 0xa5, bytes);
        EXPECT_EQ(0xa5, memory[0]);
        EXPECT_EQ(0xa5, memory[bytes - 1]);
        ql::releaseHugePageMemory(memory, bytes);
    }
}

// A container that grows past a huge page keeps its contents through every move.
TEST(HugePageMemoryTest, AGrowingVectorKeepsItsContents)
{
    std::vector<std::uint64_t, ql::HugePageAllocator<std::uint64_t>> values;
    const std::size_t count = 3 * ql::hugePageSize / sizeof(std::uint64_t);
    for (std::size_t index = 0; index < count; ++index)
        values.push_back(index * 2654435761u);
    for (std::size_t index = 0; index < count; ++index)
        ASSERT_EQ(index * 2654435761u, values[index]) << index;
}
