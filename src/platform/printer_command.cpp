#include "platform/printer_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/failure.h"
#include "platform/print_spool.h"

namespace {
constexpr size_t ERROR_READ = 512;  // of the command's standard error
constexpr size_t ERROR_WIDTH = 80;  // one screen row

// Starts the command with its standard input on a pipe, its output thrown
// away and its standard error into pc.err. False when it cannot be started.
bool start(PrintCommand& pc) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    ::ftruncate(pc.err, 0);
    ::lseek(pc.err, 0, SEEK_SET);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[0], STDIN_FILENO);
        // The command's own output must not scribble over the program's screen.
        int null_fd = ::open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, STDOUT_FILENO);
        dup2(pc.err, STDERR_FILENO);
        execl("/bin/sh", "sh", "-c", pc.command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    pc.in = fds[1];
    pc.pid = pid;
    return true;
}

// Closes the command's input and waits for its end: true when it exited
// with status 0; otherwise `error_line` says why (the first line of its
// standard error, or how it ended).
bool finish(PrintCommand& pc, std::string& error_line) {
    if (pc.in >= 0) ::close(pc.in);
    pc.in = -1;
    int status = 0;
    pid_t got;
    while ((got = waitpid(pc.pid, &status, 0)) < 0 && errno == EINTR) {}
    pc.pid = -1;
    if (got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::string text(ERROR_READ, '\0');
    ssize_t n = ::pread(pc.err, text.data(), text.size(), 0);
    text.resize(n > 0 ? size_t(n) : 0);
    error_line = first_error_line(text, ERROR_WIDTH);
    if (!error_line.empty() || got <= 0) return false;
    if (WIFSIGNALED(status))
        error_line = "The print command ended by signal " + std::to_string(WTERMSIG(status));
    else error_line = "The print command ended with status " + std::to_string(WEXITSTATUS(status));
    return false;
}

// Writes all bytes to the command; false when it does not take them.
bool send(PrintCommand& pc, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write_no_sigpipe(pc.in, data, size);
        if (n > 0) {
            data += n;
            size -= size_t(n);
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

// Sends the whole spool to a new run of the command.
bool replay(PrintCommand& pc) {
    return spool_send(pc.spool, pc.spooled,
                      [&pc](const char* data, size_t size) { return send(pc, data, size); });
}

// Why a command that did not take its bytes failed: it ended badly, or it
// ended well without reading them all.
std::string failure_of_write(PrintCommand& pc) {
    std::string error_line;
    if (finish(pc, error_line)) error_line = "The print command stopped reading";
    return error_line;
}

// The command failed: the error routine reports it and, on Y, the printout
// so far runs again through a new command, until one takes all of it (N
// ends the program).
void run_again(PrintCommand& pc, std::string error_line) {
    for (;;) {
        fail_printer(error_line);
        if (start(pc) && replay(pc)) return;
        error_line = pc.pid > 0 ? failure_of_write(pc) : std::string();
    }
}
}  // namespace

ssize_t write_no_sigpipe(int fd, const char* data, size_t size) {
    // SIGPIPE is blocked around the write and a pending one taken back (the
    // kernel raises it also for a write that got part of its bytes through).
    sigset_t pipe_set, old_set, pending;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
    ssize_t written = ::write(fd, data, size);
    int saved = errno;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
        const timespec zero{0, 0};
        sigtimedwait(&pipe_set, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
    errno = saved;
    return written;
}

std::string first_error_line(const std::string& text, size_t width) {
    std::string line = text.substr(0, text.find('\n'));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    if (line.size() > width) line = line.substr(0, width - 3) + "...";
    return line;
}

void command_begin(PrintCommand& pc, const std::string& command) {
    command_drop(pc);  // what a printout that ended the program left
    pc.command = command;
    pc.spool = spool_open("print spool");
    pc.err = spool_open("print spool");
    while (!start(pc)) fail_printer();
}

bool command_running(const PrintCommand& pc) { return pc.pid > 0 && pc.in >= 0; }

void command_write(PrintCommand& pc, const char* data, size_t size) {
    spool_put(pc.spool, pc.spooled, data, size);
    pc.spooled += int64_t(size);
    // The spool holds these bytes: a command run again gets them with the rest.
    if (!send(pc, data, size)) run_again(pc, failure_of_write(pc));
}

void command_end(PrintCommand& pc) {
    std::string error_line;
    while (!finish(pc, error_line)) {
        run_again(pc, error_line);
        error_line.clear();
    }
    command_drop(pc);
}

void command_drop(PrintCommand& pc) {
    if (pc.in >= 0) ::close(pc.in);
    if (pc.pid > 0)
        while (waitpid(pc.pid, nullptr, 0) < 0 && errno == EINTR) {}
    if (pc.spool >= 0) ::close(pc.spool);
    if (pc.err >= 0) ::close(pc.err);
    pc.in = pc.spool = pc.err = -1;
    pc.pid = -1;
    pc.spooled = 0;
}
