#include "platform/foundation/FixedSizePool.h"

#include "tests/support/TestSupport.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

// Blocks never overlap, across many slabs, for sizes below, at and above the alignment; a block
// given back is handed out again before new memory is taken.
TEST(FixedSizePoolTest, BlocksAreDistinctAlignedAndReused)
{
    struct Case {
        std::size_t requested;
        std::size_t expected;
    };
    for (Case size : {Case {1, 8}, Case {8, 8}, Case {13, 16}, Case {104, 104}, Case {184, 184}}) {
        SCOPED_TRACE(size.requested);
        FixedSizePool pool(size.requested);
        EXPECT_EQ(size.expected, pool.blockSize());
        std::vector<unsigned char*> blocks;
        for (int index = 0; index < 1000; ++index) {
            auto* block = static_cast<unsigned char*>(pool.allocate());
            EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(block) % FixedSizePool::blockAlignment);
            std::memset(block, index & 0xff, pool.blockSize());
            blocks.push_back(block);
        }
        for (int index = 0; index < 1000; ++index)
            ASSERT_EQ(index & 0xff, blocks[index][pool.blockSize() - 1]) << index;
        std::set<unsigned char*> distinct(blocks.begin(), blocks.end());
        EXPECT_EQ(blocks.size(), distinct.size());
        pool.deallocate(blocks[10]);
        pool.deallocate(blocks[500]);
        EXPECT_EQ(blocks[500], pool.allocate());
        EXPECT_EQ(blocks[10], pool.allocate());
        EXPECT_EQ(0u, distinct.count(static_cast<unsigned char*>(pool.allocate())));
    }
}

// Objects that fit come from the pool while pools are on; a larger one, or any under
// AddressSanitizer, gets the global allocator's memory and goes back there.
TEST(FixedSizePoolTest, SizedRequestsTakeBlocksOnlyForObjectsThatFit)
{
    FixedSizePool pool(48);
    void* fitting = pool.allocate(40);
    void* larger = pool.allocate(200);
    std::memset(larger, 0xab, 200);
    pool.deallocate(larger, 200);
    pool.deallocate(fitting, 40);
    void* next = pool.allocate();
    EXPECT_EQ(ql::poolsObjects, next == fitting);
    pool.deallocate(next);
}

// Slabs grow up to whole huge pages: blocks stay distinct, aligned and usable across the change,
// and the pool gives all its memory back when it goes (the sanitizer's leak check).
TEST(FixedSizePoolTest, APoolOfManyBlocksKeepsThemApartAcrossGrowingSlabs)
{
    FixedSizePool pool(184);
    std::vector<unsigned char*> blocks;
    for (int index = 0; index < 40000; ++index) {
        auto* block = static_cast<unsigned char*>(pool.allocate());
        ASSERT_EQ(0u, reinterpret_cast<std::uintptr_t>(block) % FixedSizePool::blockAlignment);
        std::memset(block, index & 0xff, pool.blockSize());
        blocks.push_back(block);
    }
    for (int index = 0; index < 40000; ++index) {
        ASSERT_EQ(index & 0xff, blocks[index][0]) << index;
        ASSERT_EQ(index & 0xff, blocks[index][pool.blockSize() - 1]) << index;
    }
    EXPECT_EQ(blocks.size(), std::set<unsigned char*>(blocks.begin(), blocks.end()).size());
}
