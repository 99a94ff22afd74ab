// A printer that is a file or a device path: opening it, and what a printout
// needs so that it can be delivered whole again when its end fails.
//
// When the last write of a printout or the closing of the file or device
// fails, the error routine asks Retry; Y delivers the whole printout again,
// so that it arrives complete, once:
//   - a plain file keeps the printout itself (it is opened for appending, so
//     the printout is what lies from the file's length at the start on): the
//     file is cut back to the end of what was written, those bytes are
//     written again where they stand and the bytes not yet written follow;
//   - a device (or FIFO) cannot give its bytes back, so every byte on its way
//     to it is also kept in a spool (platform/print_spool.h), and the spool
//     is written to the reopened device from its first byte on.
// A write that fails in the middle of a printout is not this case: the
// printer.cpp loop asks Retry and goes on with the bytes not yet written (a
// printer out of paper prints on where it stopped).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct PathPrintout {
    std::string path;
    int64_t start = -1;  // a plain file's length when the printout began; -1: none begun
    bool regular = false;
    int spool = -1;  // a device's printout so far
    int64_t spooled = 0;
};

// Opens a path for appending without blocking in the open itself (a FIFO
// without a reader, a device that is off line), then makes writes blocking.
// Returns -1 with errno set when it cannot be opened. `only_new`: fails
// unless it creates the file (so the ready test knows what it made). Plain
// files are never made under /dev/.
int open_printer_path(const std::string& path, bool only_new = false);
bool is_device_path(const std::string& path);

// A printout begins on `fd`, just opened on `path`: a plain file's length is
// noted, a device's spool made. Nothing when one has begun already (the
// device was opened again after a failed write).
void path_printout_begin(PathPrintout& po, const std::string& path, int fd);
bool path_printout_is_plain_file(const PathPrintout& po);
// Bytes of the printout on their way to a device go into its spool too.
void path_printout_keep(PathPrintout& po, const char* data, size_t size);
// The end of the printout failed and its descriptor is closed: `tail` is
// what its last write did not take (a plain file's; a device's spool holds
// it already). Asks Retry with `detail` on the row below; Y delivers the
// whole printout again, and asks again while that fails; N ends the
// program. The printout has ended when it returns.
void path_printout_again(PathPrintout& po, std::string detail, const char* tail, size_t tail_size);
// The printout has ended: its spool goes.
void path_printout_end(PathPrintout& po);
