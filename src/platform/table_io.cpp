/*
 * Wraps the POSIX file calls so that callers see whole transfers: short reads and writes are
 * continued, and calls broken off by a signal are mostly repeated. The plain functions pass a
 * failure to the error routine, while the try variants return it as a value and leave the
 * reporting to the caller. The hints about disk room and memory ignore failures, as no data
 * depends on them. The buffered writer at the end gathers small pieces and sends them on through
 * the same write loop.
 */
#include "platform/table_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"
#include "platform/files.h"

namespace {
constexpr size_t WRITER_BUFFER = 256 * 1024;

// Only a valid descriptor leaves the loop. The path is resolved again at each attempt, and the
// mode 0666 matters only when the flags create the file.
int open_with_retry(const std::string& path, int flags) {
    for (;;) {
        int fd = ::open(resolve_path(path).c_str(), flags | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno == EINTR) continue;
        fail_open(path, errno);  // returns when the user wants a retry
    }
}

// Must not return: the transfer loops below would otherwise add a negative count to their pointer
// and offset.
[[noreturn]] void fail_io(const char* what, const std::string& path, int err) {
    fail_fatal(std::string(what) + " " + path + " (" + std::to_string(err) + ")");
}
}  // namespace

int tio_open_read(const std::string& path) { return open_with_retry(path, O_RDONLY); }
int tio_open_rw(const std::string& path) { return open_with_retry(path, O_RDWR); }
int tio_create(const std::string& path) {
    return open_with_retry(path, O_RDWR | O_CREAT | O_TRUNC);
}

namespace {
// Passes no mode to open, so the flags must never include O_CREAT.
int try_open(const std::string& path, int flags) {
    int fd;
    std::string real = resolve_path(path);
    do fd = ::open(real.c_str(), flags | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}
}  // namespace

int tio_try_open_read(const std::string& path) { return try_open(path, O_RDONLY); }
int tio_try_open_rw(const std::string& path) { return try_open(path, O_RDWR); }

void tio_close(int fd) {
    if (fd >= 0) ::close(fd);
}

int64_t tio_size(int fd, const std::string& path) {
    struct stat st;
    if (::fstat(fd, &st) != 0) fail_io("Read error", path, errno);
    return st.st_size;
}

// pread may deliver less than asked, so pointer, rest and offset move together: 60 of 100 bytes
// leave 40 to read at off + 60.
void tio_read_at(int fd, void* buf, size_t n, int64_t off, const std::string& path) {
    char* p = static_cast<char*>(buf);
    while (n > 0) {
        ssize_t r = ::pread(fd, p, n, off);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) fail_io("Read error", path, errno);
        if (r == 0) fail_io("Read error", path, 0);  // the file ended early
        p += r;
        n -= size_t(r);
        off += r;
    }
}

int tio_try_read_at(int fd, void* buf, size_t n, int64_t off) {
    char* p = static_cast<char*>(buf);
    while (n > 0) {
        ssize_t r = ::pread(fd, p, n, off);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return errno;
        // An early end sets no errno, so it gets -1, which no errno value can equal.
        if (r == 0) return -1;
        p += r;
        n -= size_t(r);
        off += r;
    }
    return 0;
}

// Turns the -1 of an early end into code 0, giving the same message as tio_read_at.
void tio_fail_read(const std::string& path, int err) {
    fail_io("Read error", path, err < 0 ? 0 : err);
}

// Makes one successful read only, so fewer than n bytes do not mean the end of the file; only 0
// does, for n above 0.
size_t tio_read(int fd, void* buf, size_t n, const std::string& path) {
    for (;;) {
        ssize_t r = ::read(fd, buf, n);
        if (r >= 0) return size_t(r);
        if (errno != EINTR) fail_io("Read error", path, errno);
    }
}

size_t tio_read_upto_at(int fd, void* buf, size_t n, int64_t off, const std::string& path) {
    char* p = static_cast<char*>(buf);
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd, p + got, n - got, off + int64_t(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) fail_io("Read error", path, errno);
        if (r == 0) break;
        got += size_t(r);
    }
    return got;
}

bool tio_is_regular(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

void tio_write_at(int fd, const void* buf, size_t n, int64_t off, const std::string& path) {
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        ssize_t r = ::pwrite(fd, p, n, off);
        if (r < 0 && errno == EINTR) continue;
        // A write of 0 bytes makes no progress and sets no errno; it is reported as a full disk,
        // as the loop could otherwise run forever.
        if (r <= 0) fail_io("Write error", path, r < 0 ? errno : ENOSPC);
        p += r;
        n -= size_t(r);
        off += r;
    }
}

int tio_try_write_at(int fd, const void* buf, size_t n, int64_t off) {
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        ssize_t r = ::pwrite(fd, p, n, off);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return r < 0 ? errno : ENOSPC;
        p += r;
        n -= size_t(r);
        off += r;
    }
    return 0;
}

void tio_fail_write(const std::string& path, int err) { fail_io("Write error", path, err); }

void tio_write(int fd, const void* buf, size_t n, const std::string& path) {
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        ssize_t r = ::write(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) fail_io("Write error", path, r < 0 ? errno : ENOSPC);
        p += r;
        n -= size_t(r);
    }
}

void tio_truncate(int fd, int64_t size, const std::string& path) {
    while (::ftruncate(fd, size) != 0) {
        if (errno != EINTR) fail_io("Write error", path, errno);
    }
}

int tio_try_truncate(int fd, int64_t size) {
    while (::ftruncate(fd, size) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

void tio_reserve(int fd, int64_t off, int64_t n) {
#if defined(__linux__)
    // Any failure but an interruption ends the loop unreported, since the room is only asked for
    // in advance.
    while (::fallocate(fd, FALLOC_FL_KEEP_SIZE, off, n) != 0 && errno == EINTR) {}
#else
    (void)fd, (void)off, (void)n;
#endif
}

void tio_start_writeback(int fd, int64_t off, int64_t n) {
#if defined(__linux__)
    ::sync_file_range(fd, off, n, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)off, (void)n;
#endif
}

void tio_drop_written(int fd, int64_t off, int64_t n) {
#if defined(__linux__)
    // Bytes written less than KEEP before the step stay. Those in the TRY
    // span before them are offered back at each step, so a page is offered
    // TRY / STEP times (each offer walks the span's pages: hence steps, not
    // every write).
    constexpr int64_t STEP = int64_t(8) << 20, KEEP = int64_t(32) << 20, TRY = int64_t(96) << 20;
    const int64_t end = off + n;
    // The last multiple of 8 MB at or below the end. A write of 1 MB at 135 MB ends at 136 MB and
    // gives step 136; one ending at 135.5 MB gives 128, which lies before its start, and returns.
    const int64_t step = end / STEP * STEP;
    if (n <= 0 || step <= off) return;  // no step in (off, end]
    // Goes back to the step before, because the smaller writes since then returned early. In the
    // example this starts the bytes from 128 to 136 MB.
    const int64_t since = std::max<int64_t>(0, std::min(off, step - STEP));
    ::sync_file_range(fd, since, end - since, SYNC_FILE_RANGE_WRITE);
    // With step 136 MB the span offered back is 8 to 104 MB. Up to a step of 32 MB there is
    // nothing to offer.
    const int64_t to = step - KEEP;
    if (to <= 0) return;
    const int64_t from = std::max<int64_t>(0, to - TRY);
    ::posix_fadvise(fd, from, to - from, POSIX_FADV_DONTNEED);
#else
    (void)fd, (void)off, (void)n;
#endif
}

int tio_try_punch(int fd, int64_t off, int64_t n) {
#if defined(__linux__)
    // Linux accepts punching a hole only together with the flag that keeps the size.
    while (::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off, n) != 0)
        if (errno != EINTR) return errno;
    return 0;
#else
    (void)fd, (void)off, (void)n;
    return EOPNOTSUPP;
#endif
}

// EINVAL means that the descriptor is of a kind that cannot be synced, which counts as success.
int tio_try_sync(int fd) { return ::fsync(fd) != 0 && errno != EINVAL ? errno : 0; }

void tio_sync(int fd, const std::string& path) {
    if (int err = tio_try_sync(fd)) fail_io("Write error", path, err);
}

void tio_rename(const std::string& from, const std::string& to) {
    if (::rename(resolve_path(from).c_str(), resolve_path(to).c_str()) != 0)
        fail_io("Rename error", from, errno);
}

void tio_writer_open(TioWriter& w, const std::string& path) {
    w.path = path;
    w.fd = tio_create(path);
    w.buf.clear();
    w.buf.reserve(WRITER_BUFFER);
}

void tio_writer_put(TioWriter& w, const void* data, size_t n) {
    // The buffer never grows past its limit: with 200 KB held, a piece of 100 KB first sends out
    // the 200 and then stays in the buffer. A piece larger than the whole buffer is written
    // directly, but after the held bytes, so the order in the file is kept.
    if (w.buf.size() + n > WRITER_BUFFER) {
        tio_write(w.fd, w.buf.data(), w.buf.size(), w.path);
        w.buf.clear();
        if (n > WRITER_BUFFER) {
            tio_write(w.fd, data, n, w.path);
            return;
        }
    }
    w.buf.append(static_cast<const char*>(data), n);
}

// Hands the bytes to the system only; tio_sync is what waits for the disk.
void tio_writer_flush(TioWriter& w) {
    if (!w.buf.empty()) tio_write(w.fd, w.buf.data(), w.buf.size(), w.path);
    w.buf.clear();
}

// The flush has to come before the sync, or the last buffered bytes would miss it. Setting fd to
// -1 makes a second close do nothing, as for a writer that was never opened.
void tio_writer_close(TioWriter& w, bool sync) {
    if (w.fd < 0) return;
    tio_writer_flush(w);
    if (sync) tio_sync(w.fd, w.path);
    tio_close(w.fd);
    w.fd = -1;
}
