// Block buffers: every byte of a buffer of any size is the caller's to
// write and read, also for the large ones mapped apart from the heap, and
// buffers in use at once never share bytes, also after being given up and
// taken again.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/blockbuf.h"

namespace {
constexpr size_t MB = 1 << 20;

void fill(BlockBuffer& b, char seed) {
    for (size_t i = 0; i < b.size(); ++i) b.data()[i] = char(seed + i % 251);
}

bool holds(const BlockBuffer& b, char seed) {
    for (size_t i = 0; i < b.size(); ++i)
        if (b.data()[i] != char(seed + i % 251)) return false;
    return true;
}
}  // namespace

TEST(BlockBuffer, EveryByteOfEachSizeIsUsableAndApartFromTheOthers) {
    // Heap sizes, a whole huge page, and the table blocks' sizes with slack.
    const std::vector<size_t> sizes = {1,      4096,          512 * 1024,   2 * MB - 1,
                                       2 * MB, 2 * MB + 64,   4 * MB + 59,  4 * MB + 64,
                                       6 * MB, 4 * MB + 4097, 2 * MB + 4096};
    std::vector<BlockBuffer> alive(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        alive[i].resize(sizes[i]);
        ASSERT_EQ(alive[i].size(), sizes[i]);
        fill(alive[i], char(i));
    }
    for (size_t i = 0; i < sizes.size(); ++i) EXPECT_TRUE(holds(alive[i], char(i))) << sizes[i];
}

TEST(BlockBuffer, BuffersGivenUpServeLaterOnesWhole) {
    for (int round = 0; round < 3; ++round) {
        std::vector<BlockBuffer> bufs(10);  // more than are kept for reuse
        for (size_t i = 0; i < bufs.size(); ++i) {
            bufs[i].resize(i % 2 ? 4 * MB + 64 : 2 * MB + 64);
            fill(bufs[i], char(i + round));
        }
        // Growing past a buffer's room and moving it keep the rest intact.
        bufs[0].resize(4 * MB + 64);
        fill(bufs[0], 'x');
        BlockBuffer moved = std::move(bufs[1]);
        EXPECT_EQ(bufs[1].size(), 0u);
        EXPECT_TRUE(holds(moved, char(1 + round)));
        EXPECT_TRUE(holds(bufs[0], 'x'));
        for (size_t i = 2; i < bufs.size(); ++i) EXPECT_TRUE(holds(bufs[i], char(i + round)));
    }
}
