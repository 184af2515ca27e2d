// Bullet's pooled heap: every size Bullet asks for comes back aligned and
// whole, and what a step frees is what the next one gets.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/physics/bullet/BulletMemory.h"

namespace bk::test {
namespace {

TEST(BulletMemory, BlocksOfEverySizeAreAlignedWholeAndReused) {
    BulletMemory::install();
    // Across the pooled sizes, their edges, and beyond the largest.
    for (std::size_t size : {1, 15, 16, 48, 49, 100, 1000, 4000, 8176, 8177, 20000, 100000}) {
        SCOPED_TRACE(size);
        std::vector<void*> blocks;
        for (int i = 0; i < 4; ++i) {
            void* p = btAlignedAlloc(size, 16);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
            std::memset(p, 0xA0 + i, size);
            blocks.push_back(p);
        }
        // Neighbours did not write over each other.
        for (int i = 0; i < 4; ++i) {
            const auto* b = static_cast<const unsigned char*>(blocks[i]);
            EXPECT_EQ(b[0], 0xA0 + i);
            EXPECT_EQ(b[size - 1], 0xA0 + i);
        }
        void* last = blocks.back();
        for (void* p : blocks) btAlignedFree(p);
        if (size <= 8000) {
            // The block freed last is the first handed out again.
            void* again = btAlignedAlloc(size, 16);
            EXPECT_EQ(again, last);
            btAlignedFree(again);
        }
    }
}

} // namespace
} // namespace bk::test
