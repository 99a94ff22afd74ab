// Giving back the memory of a long output's bytes: only those well behind
// the end of what was written, only where they are on disk, and the bytes
// themselves unchanged.
#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <linux/magic.h>

#include <string>

#include "platform/table_io.h"
#include "table_test_util.h"

using tabletest::read_bytes;
using tabletest::resident_pages;
using tabletest::ScratchDir;

namespace {
constexpr int64_t MB = int64_t(1) << 20;
}  // namespace

class DropWritten : public ScratchDir {};

TEST_F(DropWritten, GivesBackOnlyTheBytesWellBehindTheEnd) {
    struct statfs fs {};
    ASSERT_EQ(statfs(".", &fs), 0);
    if (fs.f_type == TMPFS_MAGIC) GTEST_SKIP() << "a tmpfs keeps its pages in memory";
    std::string bytes(size_t(100 * MB), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('A' + i % 23);
    const int fd = tio_create("OUT.TXT");
    tio_write_at(fd, bytes.data(), bytes.size(), 0, "OUT.TXT");
    tio_sync(fd, "OUT.TXT");  // every page clean: those in the span go
    const long pages_per_mb = MB / sysconf(_SC_PAGESIZE);
    ASSERT_EQ(resident_pages(fd, 0, 100 * MB), 100 * pages_per_mb);

    // Writing that passes no 8 MB step gives nothing back, nor does a step
    // within the file's first 32 MB.
    tio_drop_written(fd, 97 * MB, 2 * MB);
    tio_drop_written(fd, 23 * MB, 2 * MB);
    EXPECT_EQ(resident_pages(fd, 0, 100 * MB), 100 * pages_per_mb);
    // The step at 96 MB gives back what was written before the last 32 MB.
    tio_drop_written(fd, 95 * MB, 3 * MB);
    EXPECT_EQ(resident_pages(fd, 0, 64 * MB), 0);
    EXPECT_EQ(resident_pages(fd, 64 * MB, 100 * MB), 36 * pages_per_mb);
    tio_close(fd);
    EXPECT_TRUE(read_bytes("OUT.TXT") == bytes);
}
