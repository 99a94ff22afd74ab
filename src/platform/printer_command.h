// A printer that is a command ("|command" in MRT_PRINTER): each printout
// goes to one run of the command on its standard input.
//
// Every byte of the printout is also kept in a spool file, so that a
// printout whose command fails (a write it does not take, an exit status
// other than 0, an end by a signal) can be run again whole through a new
// command: the error routine asks Retry, Y starts the command again and
// sends it the spool from the first byte on, N ends the program. The spool
// and the file that catches the command's standard error are made in the
// current folder, beside the work tables, and removed from the folder at
// once: they vanish with the printout, also when the program is killed.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct PrintCommand {
    std::string command;
    int in = -1;     // the command's standard input (a pipe)
    pid_t pid = -1;  // the command's run
    int err = -1;    // its standard error, caught in a file
    int spool = -1;  // the printout so far
    int64_t spooled = 0;
};

// Starts a printout: the spool is made and the command started.
void command_begin(PrintCommand& pc, const std::string& command);
// Sends bytes of the printout to the command (spooled first).
void command_write(PrintCommand& pc, const char* data, size_t size);
// Ends the printout: the command's input is closed, its end awaited and
// checked; the spool goes.
void command_end(PrintCommand& pc);
// The command is running and takes bytes.
bool command_running(const PrintCommand& pc);
// Drops a printout without checking it (its command awaited, the spool
// closed); nothing when none is open.
void command_drop(PrintCommand& pc);

// A write that fails with EPIPE instead of raising SIGPIPE when the reader
// of a pipe or FIFO has gone.
ssize_t write_no_sigpipe(int fd, const char* data, size_t size);

// The first line of a command's standard error as the error routine shows
// it: blanks around it taken off, control bytes as blanks, cut to `width`
// characters ("..." at the end of a cut line).
std::string first_error_line(const std::string& text, size_t width);
