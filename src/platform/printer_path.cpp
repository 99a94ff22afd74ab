#include "platform/printer_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/failure.h"
#include "platform/print_spool.h"
#include "platform/printer_command.h"

namespace {
constexpr size_t REWRITE_CHUNK = 64 * 1024;

std::string with_errno(const char* what, int err) {
    return std::string(what) + " (" + std::to_string(err) + ")";
}

// Writes all bytes at `at`, or one after the other at -1 (a device);
// false with errno set when the target does not take them.
bool put_all(int fd, const char* data, size_t size, int64_t at) {
    while (size > 0) {
        ssize_t n = at < 0 ? write_no_sigpipe(fd, data, size) : ::pwrite(fd, data, size, at);
        if (n > 0) {
            data += n;
            size -= size_t(n);
            if (at >= 0) at += n;
        } else if (n == 0) {
            errno = EIO;
            return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Closes a descriptor the printout went through: "" when it went well.
std::string close_checked(int fd) {
    if (::close(fd) != 0 && errno != EINTR) return with_errno("Close error", errno);
    return "";
}

// A plain file once more: its `kept` bytes from the printout's start are
// written again where they stand (the file cut back to their end first, so
// that nothing stays behind them), then the tail. "" when it all went through.
std::string rewrite_file(const PathPrintout& po, int64_t kept, const char* tail, size_t tail_size) {
    int fd = ::open(po.path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) return with_errno("Open error", errno);
    } else {
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_size >= po.start + kept) {
            static char buf[REWRITE_CHUNK];  // the program's own thread only
            const int64_t end = po.start + kept;
            bool ok = ::ftruncate(fd, end) == 0;
            for (int64_t at = po.start; ok && at < end;) {
                size_t want = size_t(std::min<int64_t>(int64_t(REWRITE_CHUNK), end - at));
                ssize_t n = ::pread(fd, buf, want, at);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    if (n == 0) errno = EIO;
                    ok = false;
                    break;
                }
                ok = put_all(fd, buf, size_t(n), at);
                at += n;
            }
            if (ok) ok = put_all(fd, tail, tail_size, end);
            if (!ok) {
                std::string why = with_errno("Write error", errno);
                ::close(fd);
                return why;
            }
            return close_checked(fd);
        }
        ::close(fd);
    }
    // The file is gone or shorter than the printout: its bytes cannot be had.
    fail_fatal("Print error, " + po.path + " lost the printout");
}

// A device once more: reopened, and the whole spool written to it.
std::string resend_device(const PathPrintout& po) {
    int fd = open_printer_path(po.path);
    if (fd < 0) return with_errno("Open error", errno);
    int err = 0;
    bool ok = spool_send(po.spool, po.spooled, [fd, &err](const char* data, size_t size) {
        bool sent = put_all(fd, data, size, -1);
        err = errno;
        return sent;
    });
    if (!ok) {
        ::close(fd);
        return with_errno("Write error", err);
    }
    return close_checked(fd);
}
}  // namespace

bool is_device_path(const std::string& path) { return path.rfind("/dev/", 0) == 0; }

int open_printer_path(const std::string& path, bool only_new) {
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!is_device_path(path)) flags |= O_CREAT;  // never make plain files in /dev
    if (only_new) flags |= O_EXCL;
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return -1;
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

void path_printout_begin(PathPrintout& po, const std::string& path, int fd) {
    if (po.start >= 0) return;
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    po.path = path;
    po.regular = known && S_ISREG(st.st_mode);
    po.start = po.regular ? st.st_size : 0;
    po.spooled = 0;
    if (!po.regular) po.spool = spool_open("print spool");
}

bool path_printout_is_plain_file(const PathPrintout& po) { return po.start >= 0 && po.regular; }

void path_printout_keep(PathPrintout& po, const char* data, size_t size) {
    if (po.spool < 0) return;
    spool_put(po.spool, po.spooled, data, size);
    po.spooled += int64_t(size);
}

void path_printout_again(PathPrintout& po, std::string detail, const char* tail, size_t tail_size) {
    if (po.start < 0) return fail_printer(detail);  // no printout to deliver
    // What the file holds of the printout is measured now, before anything
    // the user does while the question waits.
    int64_t kept = 0;
    if (po.regular) {
        struct stat st {};
        if (::stat(po.path.c_str(), &st) == 0) kept = std::max<int64_t>(0, st.st_size - po.start);
    }
    for (;;) {
        fail_printer(detail);
        detail = po.regular ? rewrite_file(po, kept, tail, tail_size) : resend_device(po);
        if (detail.empty()) break;
    }
    path_printout_end(po);
}

void path_printout_end(PathPrintout& po) {
    if (po.spool >= 0) ::close(po.spool);
    po = PathPrintout{};
}
