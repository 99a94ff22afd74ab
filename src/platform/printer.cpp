#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/cells.h"
#include "platform/failure.h"
#include "platform/pdfprint.h"
#include "platform/printer_command.h"
#include "platform/printer_path.h"
#include "platform/table_io.h"
#include "platform/worker.h"

namespace {

// Kinds of printer target. A PDF target renders the bytes into a PDF file
// (branches in device_open, device_write and device_close).
enum class TargetKind { Path, Command, Pdf };

struct Device {
    int fd = -1;            // open device
    PrintCommand command;   // the running command, for a command target
    PdfJob* pdf = nullptr;  // the PDF being rendered, for a PDF target
    TargetKind kind = TargetKind::Path;
    bool regular = false;   // a plain file: its writes can go on behind the program
    bool ending = false;    // the printout's last writes and its close
    PathPrintout printout;  // for a file or device, to deliver it again
};

constexpr size_t BUFFER_SIZE = 64 * 1024;
constexpr size_t BEHIND_BUFFER_SIZE = 1024 * 1024;  // for a plain file, written behind

Device g_device;
bool g_printer_on = false;
bool g_screen_copy = true;
int g_margin = 0;
std::string g_line_start = "\r\n";  // CR LF and the margin's blanks, before each report line
std::string g_buffer;
std::string g_title;  // of the printout, for a PDF

size_t flush_size();

TargetKind kind_of(const std::string& target) {
    if (!target.empty() && target[0] == '|') return TargetKind::Command;
    return pdf_target(target) ? TargetKind::Pdf : TargetKind::Path;
}

// The ready test of a path: it is opened as printing opens it, so that
// whatever would stop the printout at its start (a name too long, a missing
// folder, no permission, a FIFO nobody reads, a device that is off line)
// shows here. A file that the test had to create is removed again.
bool path_ready(const std::string& path) {
    struct stat st {};
    const bool existed = stat(path.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) return false;
    int fd = open_printer_path(path, !existed);
    const bool made = fd >= 0 && !existed;
    if (fd < 0 && !existed && errno == EEXIST) fd = open_printer_path(path);  // came meanwhile
    if (fd < 0) return false;
    close(fd);
    if (made) unlink(path.c_str());
    return true;
}

// Opens the printer target; asks Retry until it opens.
void device_open(Device& dev) {
    const std::string target = printer_target();
    dev.kind = kind_of(target);
    if (dev.kind == TargetKind::Pdf) {
        dev.pdf = pdf_begin(target, g_title, pdf_system_paper());
        return;
    }
    if (dev.kind == TargetKind::Command) return command_begin(dev.command, target.substr(1));
    for (;;) {
        dev.fd = open_printer_path(target);
        if (dev.fd >= 0) {
            struct stat st {};
            dev.regular = fstat(dev.fd, &st) == 0 && S_ISREG(st.st_mode);
            path_printout_begin(dev.printout, target, dev.fd);
            return;
        }
        fail_printer();
    }
}

bool device_is_open(const Device& dev) {
    return dev.fd >= 0 || dev.pdf || command_running(dev.command);
}

// Ends the printout on the device. `check`: a command's exit status and a
// device's or file's close are checked (a failed command runs again; a close
// that fails, as when the system could not write the file out, asks Retry,
// and Y delivers the whole printout again: platform/printer_path.h).
void device_close(Device& dev, bool check = true) {
    if (dev.pdf) {
        PdfJob* job = dev.pdf;
        dev.pdf = nullptr;
        pdf_end(job);
    }
    if (check && command_running(dev.command)) command_end(dev.command);
    else command_drop(dev.command);
    if (dev.fd >= 0) {
        int fd = dev.fd;
        dev.fd = -1;
        dev.regular = false;
        if (::close(fd) != 0 && errno != EINTR && check)
            path_printout_again(dev.printout, "Close error (" + std::to_string(errno) + ")",
                                nullptr, 0);
    }
    if (check) {
        path_printout_end(dev.printout);
        dev.ending = false;
    }
}

// Writes all bytes to the device; on failure asks Retry, reopens and goes on
// with the bytes not yet written. A write to a pipe or FIFO whose reader is
// gone fails with EPIPE (write_no_sigpipe) and goes to the error routine
// instead of ending the program by SIGPIPE. A last write of the printout
// that fails delivers the whole printout again on Retry.
void device_write(Device& dev, const char* data, size_t size) {
    if (dev.pdf) {
        pdf_feed(dev.pdf, data, size);
        return;
    }
    path_printout_keep(dev.printout, data, size);
    while (size > 0) {
        if (!device_is_open(dev)) device_open(dev);
        if (command_running(dev.command)) return command_write(dev.command, data, size);
        ssize_t written = write_no_sigpipe(dev.fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        const int err = written < 0 ? errno : EIO;
        device_close(dev, false);
        if (dev.ending && dev.kind == TargetKind::Path)
            return path_printout_again(dev.printout, "Write error (" + std::to_string(err) + ")",
                                       data, size);
        fail_printer();
    }
}

// The writer behind a printer that is a plain file: the filled buffer is
// written by a helper thread while the next one fills. A write that fails
// there leaves the bytes it did not get through; the program's own thread
// writes them (with the Retry question) before any other printer access.
struct BehindWriter {
    Worker worker;
    // The buffer handed over (set while the worker is idle).
    int fd = -1;
    std::string data;
    size_t written = 0;  // bytes of data written
    bool failed = false;
};

BehindWriter* g_behind = nullptr;  // made on first use, never destroyed

// The writer's job: the whole buffer, or as much as the file takes.
void write_buffer(BehindWriter* w) {
    size_t done = 0;
    bool failed = false;
    while (done < w->data.size()) {
        ssize_t n = ::write(w->fd, w->data.data() + done, w->data.size() - done);
        if (n > 0) done += size_t(n);
        else if (!(n < 0 && errno == EINTR)) {
            failed = true;
            break;
        }
    }
    w->written = done;
    w->failed = failed;
    // A printout into a file is the user's file: to disk as it comes.
    if (done > 0) {
        tio_start_writeback(w->fd, 0, 0);
        // (The file is written at its end: its position says where that is.)
        if (const off_t end = ::lseek(w->fd, 0, SEEK_CUR); end >= off_t(done))
            tio_drop_written(w->fd, end - off_t(done), off_t(done));
    }
}

// Waits until the writer is idle.
void wait_behind() {
    if (g_behind) worker_wait(g_behind->worker);
}

// Waits for the buffer handed to the writer; writes what it could not.
void finish_behind() {
    BehindWriter* w = g_behind;
    if (!w) return;
    wait_behind();
    if (!w->failed) return;
    w->failed = false;
    device_write(g_device, w->data.data() + w->written, w->data.size() - w->written);
}

// Hands the printer buffer to the writer (the buffer then holds nothing).
void write_behind() {
    if (!g_behind) {
        BehindWriter* made = new BehindWriter;
        worker_start(made->worker, [made] { write_buffer(made); });
        g_behind = made;
        std::atexit(wait_behind);  // bytes handed over reach the file before the program ends
    }
    BehindWriter* w = g_behind;
    w->fd = g_device.fd;
    std::swap(w->data, g_buffer);
    w->written = 0;
    worker_hand(w->worker);
    g_buffer.clear();
}

// Bytes the printer buffer collects before they are written.
size_t flush_size() { return g_device.regular ? BEHIND_BUFFER_SIZE : BUFFER_SIZE; }

// Report text on the screen the way a console shows it: at the cursor, CR
// back to column 0, LF down a row, the screen scrolled up at the bottom.
void console_copy(std::string_view text) {
    if (!g_screen_copy) return;
    int row = cursor_row(), col = cursor_col();
    auto line_feed = [&row] {
        if (row < SCREEN_ROWS - 1) ++row;
        else scroll_rect(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, 1);
    };
    for (char c : text) {
        if (c == '\r') {
            col = 0;
        } else if (c == '\n') {
            line_feed();
        } else {
            if (col >= SCREEN_COLS) {
                col = 0;
                line_feed();
            }
            put_char(row, col++, static_cast<uint8_t>(c));
        }
    }
    cursor_to(row, col);
}

void printer_copy(std::string_view text) {
    if (g_printer_on) printer_send(text);
}

}  // namespace

std::string printer_target() {
    const char* env = std::getenv("MRT_PRINTER");
    if (env == nullptr || *env == '\0') return "/dev/lp0";
    return env;
}

bool printer_ready() {
    const std::string target = printer_target();
    if (kind_of(target) == TargetKind::Command) {
        return target.size() > 1 && access("/bin/sh", X_OK) == 0;
    }
    if (kind_of(target) == TargetKind::Pdf) return pdf_ready(target);
    return path_ready(target);
}

void printer_set_title(const std::string& title) { g_title = title; }

void printer_on() {
    if (g_printer_on) return;
    if (!device_is_open(g_device)) device_open(g_device);
    g_printer_on = true;
}

void printer_off() {
    if (!g_printer_on) return;
    g_device.ending = true;
    printer_flush();
    finish_behind();
    device_close(g_device);
    g_printer_on = false;
}

bool printer_is_on() { return g_printer_on; }

void screen_copy_on() { g_screen_copy = true; }
void screen_copy_off() { g_screen_copy = false; }
bool screen_copy_is_on() { return g_screen_copy; }

void set_margin(int blanks) {
    g_margin = blanks < 0 ? 0 : blanks;
    g_line_start.assign("\r\n").append(static_cast<size_t>(g_margin), ' ');
}
int printer_margin() { return g_margin; }

void report_line(std::string_view text) {
    if (!g_screen_copy) {
        // Printer only: the line goes straight into the printer buffer.
        if (!g_printer_on) return;
        g_buffer.append(g_line_start).append(text);
        if (g_buffer.size() >= flush_size()) printer_flush();
        return;
    }
    static std::string line;  // reused: one line at a time
    line.clear();
    line += "\r\n";
    line.append(static_cast<size_t>(g_margin), ' ');
    line += text;
    printer_copy(line);
    console_copy(line);
}

void form_feed_step() {
    std::string step = "\f\r";
    step.append(static_cast<size_t>(g_margin), ' ');
    if (g_printer_on) {
        printer_send(step);
        return;
    }
    // Printer output is off: the page is still ejected on the printer.
    Device once;
    once.ending = true;
    device_open(once);
    device_write(once, step.data(), step.size());
    device_close(once);
}

void printer_send(std::string_view bytes) {
    g_buffer.append(bytes);
    if (g_buffer.size() >= flush_size()) printer_flush();
}

void printer_flush() {
    if (g_buffer.empty()) return;
    finish_behind();
    if (g_device.regular && g_device.fd >= 0 && !g_device.pdf) return write_behind();
    device_write(g_device, g_buffer.data(), g_buffer.size());
    g_buffer.clear();
}
