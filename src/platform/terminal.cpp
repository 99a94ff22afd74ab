#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/cells.h"
#include "platform/failure.h"
#include "platform/keycodes.h"
#include "platform/keyparse.h"
#include "platform/termout.h"

#ifdef __linux__
#include <linux/tiocl.h>
#endif

extern char** environ;

namespace {
constexpr int IN = STDIN_FILENO;
constexpr int OUT = STDOUT_FILENO;

// Alternate screen on, autowrap off; and back.
constexpr char ENTER_SEQ[] = "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
constexpr char LEAVE_SEQ[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

bool g_active = false;
bool g_batch = false;  // a run without the terminal: only the quit signals are ours
bool g_utf8 = false;
bool g_console = false;
bool g_have_termios = false;
termios g_saved{};
int g_esc_delay_ms = 25;
TermGrid g_term;
int g_term_cursor_shown = -1;  // -1 unknown
bool g_too_small = false;
KeyStream g_keys;  // bytes read but not yet decoded
std::chrono::steady_clock::time_point g_last_flush;

volatile sig_atomic_t g_quit_signal = 0;
volatile sig_atomic_t g_stop_request = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;

void write_all(const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(OUT, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;  // terminal gone: nothing sensible left to do
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}
void write_str(const std::string& s) { write_all(s.data(), s.size()); }

void on_quit(int sig) { g_quit_signal = sig; }
void on_tstp(int) { g_stop_request = 1; }
void on_winch(int) { g_resized = 1; }
void on_cont(int) { g_continued = 1; }

// Crash: only async-signal-safe calls, then the default action.
void on_crash(int sig) {
    ssize_t ignored = ::write(OUT, LEAVE_SEQ, sizeof LEAVE_SEQ - 1);
    (void)ignored;
    if (g_have_termios) tcsetattr(IN, TCSANOW, &g_saved);
    signal(sig, SIG_DFL);
    raise(sig);
}

void set_handler(int sig, void (*fn)(int)) {
    struct sigaction sa {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a wait for input wakes up to look at the flags
    sigaction(sig, &sa, nullptr);
}

const int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
// Signals whose default action ends the program at once (SIGQUIT comes from
// Ctrl+\ on the keyboard): the terminal is put back, then that action goes ahead.
const int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

void install_handlers() {
    for (int s : QUIT_SIGNALS) set_handler(s, on_quit);
    for (int s : CRASH_SIGNALS) set_handler(s, on_crash);
    set_handler(SIGTSTP, on_tstp);
    set_handler(SIGWINCH, on_winch);
    set_handler(SIGCONT, on_cont);
}

void default_handlers() {
    for (int s : QUIT_SIGNALS) signal(s, SIG_DFL);
    for (int s : CRASH_SIGNALS) signal(s, SIG_DFL);
    signal(SIGTSTP, SIG_DFL);
    signal(SIGWINCH, SIG_DFL);
    signal(SIGCONT, SIG_DFL);
}

// Raw input, but with signals: Ctrl+C and Ctrl+Z arrive as SIGINT and SIGTSTP
// (as a byte, Ctrl+C would read as 3, the key code of PgDn).
void raw_mode() {
    if (!g_have_termios) return;
    termios t = g_saved;
    t.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_cflag |= CS8;
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    t.c_lflag |= ISIG;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(IN, TCSANOW, &t);
}

void enter_screen() {
    raw_mode();
    write_str(ENTER_SEQ);
    g_term = TermGrid{};
    g_term_cursor_shown = -1;
}

void leave_screen() {
    write_str(LEAVE_SEQ);
    if (g_have_termios) tcsetattr(IN, TCSANOW, &g_saved);
}

bool size_ok() {
    winsize ws{};
    if (ioctl(OUT, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0) return true;  // unknown: assume fine
    return ws.ws_row >= SCREEN_ROWS && ws.ws_col >= SCREEN_COLS;
}

void show_size_notice() {
    winsize ws{};
    ioctl(OUT, TIOCGWINSZ, &ws);
    write_str("\x1b[0m\x1b[H\x1b[2J\x1b[?25lPlease enlarge the terminal to 80 x 25 (now " +
              std::to_string(ws.ws_col) + " x " + std::to_string(ws.ws_row) + ").");
    g_term = TermGrid{};
    g_term_cursor_shown = -1;
}

void suspend() {
    leave_screen();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);  // stops here until the shell continues us
    set_handler(SIGTSTP, on_tstp);
    enter_screen();
}

// Acts on the flags the signal handlers set. After a resume or a resize the
// whole screen goes out again at once, even while the program waits for a key.
void service_signals() {
    if (!g_active && !g_batch) return;
    if (g_quit_signal) {
        int sig = g_quit_signal;
        g_quit_signal = 0;
        program_end(128 + sig);
    }
    if (!g_active) return;
    bool redraw = false;
    if (g_stop_request) {
        g_stop_request = 0;
        suspend();
        g_continued = 0;  // our own resume: already set up again
        redraw = true;
    }
    if (g_continued) {  // stopped from outside (SIGSTOP): set the terminal up again
        g_continued = 0;
        enter_screen();
        redraw = true;
    }
    if (g_resized) {
        g_resized = 0;
        g_term = TermGrid{};
        g_too_small = false;
        write_str("\x1b[0m\x1b[H\x1b[2J");
        redraw = true;
    }
    if (redraw) flush_screen();
}

int console_ctrl(int key) {
#ifdef __linux__
    if (!g_console || (key != HOME && key != END && key != PGUP && key != PGDN)) return key;
    char arg = TIOCL_GETSHIFTSTATE;
    if (ioctl(IN, TIOCLINUX, &arg) == 0) return with_ctrl(key, (arg & (1 << 2)) != 0);
#endif
    return key;
}

// Reads whatever bytes are there within timeout_ms (-1 = until some come).
// False when none came.
bool read_input(int timeout_ms) {
    pollfd p{IN, POLLIN, 0};
    int n = ::poll(&p, 1, timeout_ms);
    if (n <= 0) return false;
    char buf[4096];
    ssize_t got = ::read(IN, buf, sizeof buf);
    if (got == 0) program_end(1);  // end of input: the terminal is gone
    if (got < 0) return false;
    g_keys.pending.append(buf, static_cast<size_t>(got));
    return true;
}

int decode_one() {
    bool more = false;
    int k = stream_key(g_keys, false, more);
    // An escape sequence has begun: give it the Esc delay to come in full.
    while (k == NO_KEY && more) {
        bool came = read_input(g_esc_delay_ms);
        k = stream_key(g_keys, !came, more);
    }
    return k == NO_KEY ? NO_KEY : console_ctrl(k);
}
}  // namespace

bool terminal_available() { return ::isatty(IN) == 1 && ::isatty(OUT) == 1; }

void terminal_start() {
    if (g_active) return;
    std::setlocale(LC_ALL, "");
    const char* cs = nl_langinfo(CODESET);
    g_utf8 = cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
    const char* term = std::getenv("TERM");
    g_console = term && std::strncmp(term, "linux", 5) == 0;
    if (const char* d = std::getenv("ESCDELAY")) {
        char* end = nullptr;
        long v = std::strtol(d, &end, 10);
        if (end != d && v >= 0) g_esc_delay_ms = static_cast<int>(v > 999 ? 999 : v);
    }
    g_have_termios = tcgetattr(IN, &g_saved) == 0;
    install_handlers();
    g_active = true;
    enter_screen();
}

void terminal_end() {
    if (!g_active) return;
    g_active = false;
    leave_screen();
    // The last screen goes to the top of the normal screen, as it stood:
    // the rows above the cursor when the cursor is at the start of a row
    // (the shell's prompt then takes its place), otherwise all rows but the
    // last, so that the prompt on row 24 does not scroll row 0 away.
    int last = (cursor_col() == 0 && cursor_row() > 0) ? cursor_row() - 1 : SCREEN_ROWS - 2;
    // A terminal too small for the screen gets only the part that shows.
    std::string rows = size_ok() ? render_rows(screen_cells(), last, g_utf8)
                                 : render_rows_compact(screen_cells(), last, g_utf8);
    write_str("\x1b[H\x1b[2J" + rows);
    default_handlers();
}

bool terminal_active() { return g_active; }

void terminal_batch_signals() {
    // Restarted system calls: reads and writes of a long run must not fail
    // for a signal that only asks the program to end at the next record.
    struct sigaction sa {};
    sa.sa_handler = on_quit;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : QUIT_SIGNALS) sigaction(s, &sa, nullptr);
    sigaction(SIGPIPE, &sa, nullptr);  // a reader of the listing that went away
    g_batch = true;
}
bool terminal_is_console() { return g_console; }

void flush_screen() {
    if (!g_active) return;
    service_signals();
    g_last_flush = std::chrono::steady_clock::now();
    if (!size_ok()) {
        if (!g_too_small) show_size_notice();
        g_too_small = true;
        return;
    }
    if (g_too_small) {
        g_too_small = false;
        write_str("\x1b[0m\x1b[H\x1b[2J");
        g_term = TermGrid{};
    }
    std::string out;
    render_diff(screen_cells(), g_term, g_utf8, out);
    if (cursor_visible()) {
        out += "\x1b[" + std::to_string(cursor_row() + 1) + ";" + std::to_string(cursor_col() + 1) +
               "H";
        g_term.row = cursor_row();
        g_term.col = cursor_col();
    }
    int shown = cursor_visible() ? 1 : 0;
    if (shown != g_term_cursor_shown) {
        out += shown ? "\x1b[?25h" : "\x1b[?25l";
        g_term_cursor_shown = shown;
    }
    if (!out.empty()) write_str(out);
}

void flush_soon() {
    if (!g_active) {
        if (g_batch) service_signals();
        return;
    }
    service_signals();
    if (std::chrono::steady_clock::now() - g_last_flush >= std::chrono::milliseconds(30))
        flush_screen();
}

void act_on_signals() { service_signals(); }

int terminal_read_key(bool wait) {
    for (;;) {
        service_signals();
        int k = decode_one();
        // While the screen cannot be seen, no key may act on it: each is read
        // and dropped (Ctrl+C, Ctrl+Z and resizes come as signals).
        if (k != NO_KEY && (g_too_small || !size_ok())) continue;
        if (k != NO_KEY) return k;
        if (!wait) {
            if (!read_input(0)) return NO_KEY;
            continue;
        }
        // Wake now and then to act on signals that came just before the poll.
        read_input(500);
    }
}

void terminal_write_raw(const std::string& bytes) {
    if (g_active) write_str(bytes);
}

bool run_external(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    bool was_active = g_active;
    if (was_active) leave_screen();

    // The child gets default signal actions; the parent ignores Ctrl+C,
    // Ctrl+\ and Ctrl+Z meanwhile, so that they reach only the child.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH, SIGCONT, SIGQUIT})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    struct sigaction old_int {
    }, old_quit{}, old_tstp{}, ign{};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &old_int);
    sigaction(SIGQUIT, &ign, &old_quit);
    sigaction(SIGTSTP, &ign, &old_tstp);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc == 0) {
        int status = 0;
        for (;;) {
            pid_t w = waitpid(pid, &status, WUNTRACED);
            if (w < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (WIFSTOPPED(status)) {  // Ctrl+Z in the child: stop with it
                raise(SIGSTOP);
                kill(pid, SIGCONT);
                continue;
            }
            break;
        }
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    sigaction(SIGTSTP, &old_tstp, nullptr);

    if (was_active) {
        enter_screen();
        g_keys = KeyStream{};
        flush_screen();
    }
    return rc == 0;
}
