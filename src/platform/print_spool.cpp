/*
 * Keeps a printout in a file without a name, reached only through its descriptor. Writes and reads
 * pass explicit offsets, so the caller must keep the byte count.
 */
#include "platform/print_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/failure.h"

namespace {
constexpr size_t SEND_CHUNK = 64 * 1024;
}

int spool_open(const char* what) {
    for (;;) {
        // mkostemp overwrites the X's, so each try needs a fresh template.
        char name[] = ".MRTPRINT.XXXXXX";
        int fd = ::mkostemp(name, O_CLOEXEC);
        if (fd >= 0) {
            ::unlink(name);
            return fd;
        }
        if (errno == EINTR) continue;
        fail_open(what, errno);  // returns when the user wants a retry
    }
}

void spool_put(int spool, int64_t at, const char* data, size_t size) {
    for (size_t done = 0; done < size;) {
        // A short write goes on where it stopped: of 100 bytes at 500 with 60 taken, 40 go to 560.
        ssize_t n = ::pwrite(spool, data + done, size - done, at + int64_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            fail_fatal("Write error print spool (" + std::to_string(n < 0 ? errno : ENOSPC) + ")");
        done += size_t(n);
    }
}

bool spool_send(int spool, int64_t size, const std::function<bool(const char*, size_t)>& send) {
    static char buf[SEND_CHUNK];  // the program's own thread only
    for (int64_t at = 0; at < size;) {
        // A size of 70000 is read as 65536, then 4464.
        size_t want = size_t(std::min<int64_t>(int64_t(SEND_CHUNK), size - at));
        ssize_t n = ::pread(spool, buf, want, at);
        if (n < 0 && errno == EINTR) continue;
        // 0 means the file ends before `size`.
        if (n <= 0)
            fail_fatal("Read error print spool (" + std::to_string(n < 0 ? errno : 0) + ")");
        if (!send(buf, size_t(n))) return false;
        at += n;
    }
    return true;
}
