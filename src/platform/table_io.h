// The file-system calls of the table module (POSIX), each reporting its
// failures to the program-wide error routine: opening and creating offer a
// retry, read and write errors end the program. Paths follow the letter-case
// rule of platform/files.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Opens an existing file; retries while the user answers Y.
int tio_open_read(const std::string& path);
int tio_open_rw(const std::string& path);
// Creates a file or empties an existing one, for writing.
int tio_create(const std::string& path);
// Opens an existing file for reading without asking: -1 when it cannot.
int tio_try_open_read(const std::string& path);
// Opens an existing file for reading and writing without asking: -1 when it
// cannot.
int tio_try_open_rw(const std::string& path);
void tio_close(int fd);

int64_t tio_size(int fd, const std::string& path);
// Reads exactly n bytes at offset (a short file FAILs).
void tio_read_at(int fd, void* buf, size_t n, int64_t off, const std::string& path);
// The same as tio_read_at without the error routine (for reads made away
// from the program's own thread): 0, the errno of the failure, or -1 when
// the file ended early. tio_fail_read gives such a failure to the routine.
int tio_try_read_at(int fd, void* buf, size_t n, int64_t off);
[[noreturn]] void tio_fail_read(const std::string& path, int err);
// Reads up to n bytes from the current position; 0 at the end of the file.
size_t tio_read(int fd, void* buf, size_t n, const std::string& path);
// Reads up to n bytes at offset, fewer only where the file ends; 0 past its end.
size_t tio_read_upto_at(int fd, void* buf, size_t n, int64_t off, const std::string& path);
// Whether the open file is a regular file (which can be read at any offset).
bool tio_is_regular(int fd);
void tio_write_at(int fd, const void* buf, size_t n, int64_t off, const std::string& path);
void tio_write(int fd, const void* buf, size_t n, const std::string& path);
// The same as tio_write_at without the error routine: 0, or the errno of the
// failure (for writes made away from the program's own thread).
int tio_try_write_at(int fd, const void* buf, size_t n, int64_t off);
// The error routine's message for a failed write of `path`.
[[noreturn]] void tio_fail_write(const std::string& path, int err);
void tio_truncate(int fd, int64_t size, const std::string& path);
// The same without the error routine: 0 or the errno of the failure.
int tio_try_truncate(int fd, int64_t size);
// fsync without the error routine: 0 or the errno of the failure.
int tio_try_sync(int fd);
// Allocates disk room for [off, off + n) without changing the file's size
// (best effort: where the file system cannot, nothing happens).
void tio_reserve(int fd, int64_t off, int64_t n);
void tio_sync(int fd, const std::string& path);
// Starts writing the bytes [off, off + n) of the file to disk without
// waiting for it (n 0: to the file's end); best effort, nothing reported.
// For the user's large output files, written once from start to end: their
// pages then do not pile up in memory until the system holds back every
// writer, which at ten million persons cost a third of the run.
void tio_start_writeback(int fd, int64_t off, int64_t n);
// For the same files: the bytes [off, off + n) have just been written.
// Each time the writing passes a step of 8 MB, the bytes since the last
// step start on their way to disk, and the memory of the bytes written
// 32 to 128 MB before is given back to the system where they are on disk by
// now (best effort, without waiting: bytes still on their way keep their
// memory, and get another chance at the next steps). A long output then
// holds a bounded part of the memory instead of its whole size: taking
// fresh memory for each page cost ten times the writing itself on a
// virtual machine that hands unused memory back to its host. A file of a
// few megabytes keeps all of its own.
void tio_drop_written(int fd, int64_t off, int64_t n);
// Gives the file system back the bytes [off, off + n): they read as zero
// bytes from then on, and the file's size stays. 0, or the errno of the
// failure (EOPNOTSUPP where the file system cannot).
int tio_try_punch(int fd, int64_t off, int64_t n);

void tio_rename(const std::string& from, const std::string& to);

// A buffered sequential writer for text and index files.
struct TioWriter {
    int fd = -1;
    std::string path;
    std::string buf;
};
void tio_writer_open(TioWriter& w, const std::string& path);  // creates
void tio_writer_put(TioWriter& w, const void* data, size_t n);
inline void tio_writer_put(TioWriter& w, char c) { tio_writer_put(w, &c, 1); }
void tio_writer_flush(TioWriter& w);
void tio_writer_close(TioWriter& w, bool sync = false);
