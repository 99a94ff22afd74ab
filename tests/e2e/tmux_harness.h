// End-to-end test helper: runs build/mrtprint in a private tmux server at
// 80 x 25 in a fresh temporary folder, sends keys and reads the screen.
//
//   TmuxRun run({"*.GED"});                 // arguments of the program
//   run.write_file("A.GED", "...");          // files in its folder (before or after start)
//   ASSERT_TRUE(run.wait_for("<quit>"));
//   run.keys({"Down", "Enter"});              // tmux key names
//   run.text("b:*.ged");                      // literal text
//   auto rows = run.screen();                 // 25 rows of 80 characters (UTF-8)
//   auto cells = run.cells();                 // glyph and SGR colours per cell
//   ASSERT_TRUE(run.wait_ended());            // the program has exited
//   EXPECT_EQ(run.exit_status(), 0);
//
// Each run has its own tmux socket (-L), so parallel tests do not collide.
// The program starts with LC_ALL=C.UTF-8 and TERM=xterm-256color unless the
// environment given says otherwise. With Start::InShell the program is typed
// into a plain /bin/sh (prompt "$ "), so a test can see the shell come back.
#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef MRT_BINARY
#error "MRT_BINARY must name the program under test"
#endif

namespace e2e {

inline std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// Runs a command line through /bin/sh and returns its standard output.
inline std::string run_capture(const std::string& cmd, int* status = nullptr) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = ::pclose(p);
    if (status) *status = st;
    return out;
}

// One screen cell as tmux shows it: the glyph and the SGR colour numbers
// (30-37/90-97 foreground, 40-47/100-107 background; 39/49 default).
struct TermCell {
    std::string glyph = " ";
    int fg = 39;
    int bg = 49;
};

enum class Start { Direct, InShell };

class TmuxRun {
public:
    explicit TmuxRun(const std::vector<std::string>& args = {},
                     const std::map<std::string, std::string>& env = {}, Start how = Start::Direct)
        : args_(args), env_(env), how_(how) {
        static std::atomic<int> counter{0};
        socket_ = "mrt-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        char tmpl[] = "/tmp/mrt-e2e-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        dir_ = made ? made : "/tmp";
        env_.emplace("LC_ALL", "C.UTF-8");
        env_.emplace("TERM", "xterm-256color");
    }
    TmuxRun(const TmuxRun&) = delete;
    TmuxRun& operator=(const TmuxRun&) = delete;
    ~TmuxRun() {
        kill();
        std::error_code ec;
        if (dir_.rfind("/tmp/mrt-e2e-", 0) == 0) std::filesystem::remove_all(dir_, ec);
        std::filesystem::remove(status_file(), ec);
    }

    // The folder the program runs in.
    const std::string& dir() const { return dir_; }
    void write_file(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    }
    // A file of tests/fixtures (for example "run/three.ged") copied in as `name`.
    void copy_fixture(const std::string& fixture, const std::string& name) const {
        std::ifstream in(std::string(MRT_SOURCE_DIR) + "/tests/fixtures/" + fixture,
                         std::ios::binary);
        write_file(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::string read_file(const std::string& name) const {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool file_exists(const std::string& name) const {
        return std::filesystem::exists(dir_ + "/" + name);
    }

    // Starts the session (once); returns false when tmux could not start it.
    bool start() {
        if (started_) return true;
        std::string program = shell_quote(MRT_BINARY);
        for (const std::string& a : args_) program += " " + shell_quote(a);
        std::string cmd =
            tmux() + " -f /dev/null new-session -d -s mrt -x 80 -y 25 -c " + shell_quote(dir_);
        for (const auto& [k, v] : env_) cmd += " -e " + shell_quote(k + "=" + v);
        if (how_ == Start::InShell) cmd += " " + shell_quote("exec env PS1='$ ' /bin/sh");
        // A small shell waits for the program and notes its exit status:
        // tmux's own record of it (pane_dead_status) sometimes never comes.
        // It ignores Ctrl+C itself, so the program alone decides about it.
        else
            cmd += " " + shell_quote("exec /bin/sh -c " +
                                     shell_quote("trap '' INT; " + program + "; echo $? > " +
                                                 shell_quote(status_file())));
        int status = 0;
        run_capture(cmd + " 2>&1", &status);
        if (status != 0) return false;
        started_ = true;
        run_capture(tmux() + " set-option -t mrt remain-on-exit on 2>&1");
        if (how_ == Start::InShell) {
            wait_for("$ ");
            text(program);
            keys({"Enter"});
        }
        return true;
    }

    // tmux key names ("Enter", "Escape", "Up", "F5", "C-c", "NPage", ...).
    void keys(const std::vector<std::string>& names) {
        start();
        std::string cmd = tmux() + " send-keys -t mrt";
        for (const std::string& n : names) cmd += " " + shell_quote(n);
        run_capture(cmd + " 2>&1");
    }
    // Literal text, typed as it stands.
    void text(const std::string& literal) {
        start();
        run_capture(tmux() + " send-keys -t mrt -l " + shell_quote(literal) + " 2>&1");
    }

    // 25 rows of 80 characters each (UTF-8), blank-padded.
    std::vector<std::string> screen() {
        start();
        std::vector<std::string> rows;
        std::stringstream ss(run_capture(tmux() + " capture-pane -p -N -t mrt 2>/dev/null"));
        std::string line;
        while (rows.size() < 25 && std::getline(ss, line)) rows.push_back(pad(line));
        while (rows.size() < 25) rows.push_back(std::string(80, ' '));
        return rows;
    }
    std::string screen_text() {
        std::string all;
        for (const std::string& r : screen()) all += r + "\n";
        return all;
    }
    // The screen with colours: 25 rows of 80 cells.
    std::vector<std::vector<TermCell>> cells() {
        start();
        return parse_cells(run_capture(tmux() + " capture-pane -p -e -N -t mrt 2>/dev/null"));
    }

    // Polls the screen until the text appears; false after the timeout.
    bool wait_for(const std::string& needle, int timeout_ms = 5000) {
        return poll_until([&] { return screen_text().find(needle) != std::string::npos; },
                          timeout_ms);
    }
    // Polls until one of the texts appears; its index, or -1 after the timeout.
    int wait_for_any(const std::vector<std::string>& needles, int timeout_ms = 5000) {
        int found = -1;
        poll_until(
            [&] {
                std::string s = screen_text();
                for (size_t i = 0; i < needles.size(); ++i)
                    if (s.find(needles[i]) != std::string::npos)
                        return found = static_cast<int>(i), true;
                return false;
            },
            timeout_ms);
        return found;
    }
    // Polls until the screen stops changing for a short while.
    void wait_quiet(int quiet_ms = 150, int timeout_ms = 3000) {
        std::string last = screen_text();
        auto stable_since = std::chrono::steady_clock::now();
        auto end = stable_since + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            std::string now = screen_text();
            if (now != last) {
                last = now;
                stable_since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - stable_since >=
                       std::chrono::milliseconds(quiet_ms)) {
                return;
            }
        }
    }

    // Whether the program has exited.
    bool ended() {
        if (!started_) return false;
        if (how_ == Start::InShell) {
            std::string cmd = run_capture(
                tmux() + " display-message -p -t mrt '#{pane_current_command}' 2>/dev/null");
            return cmd.find("mrtprint") == std::string::npos;
        }
        return !read_status().empty();
    }
    bool wait_ended(int timeout_ms = 5000) {
        return poll_until([&] { return ended(); }, timeout_ms);
    }
    // Exit status of a Direct start once ended, -1 before.
    int exit_status() {
        std::string st = read_status();
        return st.empty() ? -1 : std::atoi(st.c_str());
    }
    // Process id of the program (Direct start), 0 when it is not running.
    int program_pid() {
        std::string shell =
            run_capture(tmux() + " display-message -p -t mrt '#{pane_pid}' 2>/dev/null");
        int pid = std::atoi(shell.c_str());
        std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/children");
        int child = 0;
        in >> child;
        return child;
    }
    // Cursor position as (row, column), and whether it is shown.
    std::pair<int, int> cursor() {
        std::string out = run_capture(
            tmux() + " display-message -p -t mrt '#{cursor_y} #{cursor_x}' 2>/dev/null");
        int r = -1, c = -1;
        std::sscanf(out.c_str(), "%d %d", &r, &c);
        return {r, c};
    }
    bool cursor_shown() {
        return run_capture(tmux() + " display-message -p -t mrt '#{cursor_flag}' 2>/dev/null")
                   .rfind("1", 0) == 0;
    }
    // Whether the pane still shows the alternate screen.
    bool alternate_screen() {
        return run_capture(tmux() + " display-message -p -t mrt '#{alternate_on}' 2>/dev/null")
                   .rfind("1", 0) == 0;
    }
    // Resizes the window (tests of the too-small notice).
    void resize(int cols, int rows) {
        run_capture(tmux() + " resize-window -t mrt -x " + std::to_string(cols) + " -y " +
                    std::to_string(rows) + " 2>&1");
    }
    void kill() {
        if (!started_) return;
        run_capture(tmux() + " kill-server 2>/dev/null");
        started_ = false;
    }

private:
    std::string tmux() const { return "tmux -L " + socket_; }
    std::string status_file() const { return dir_ + ".status"; }
    std::string read_status() const {
        std::ifstream in(status_file());
        std::string st;
        std::getline(in, st);
        return st;
    }

    template <class F>
    static bool poll_until(F done, int timeout_ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }

    // Counts UTF-8 characters; pads (or cuts) a row to 80 of them.
    static std::string pad(const std::string& line) {
        std::string out;
        int n = 0;
        for (size_t i = 0; i < line.size() && n < 80;) {
            size_t len = 1;
            unsigned char c = line[i];
            if (c >= 0xF0) len = 4;
            else if (c >= 0xE0) len = 3;
            else if (c >= 0xC0) len = 2;
            out += line.substr(i, len);
            i += len;
            ++n;
        }
        return out + std::string(static_cast<size_t>(80 - n), ' ');
    }

    static void apply_sgr(const std::string& params, int& fg, int& bg) {
        std::vector<int> p;
        std::stringstream ss(params);
        std::string item;
        while (std::getline(ss, item, ';')) p.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
        if (p.empty()) p.push_back(0);
        for (size_t i = 0; i < p.size(); ++i) {
            int v = p[i];
            if (v == 0) fg = 39, bg = 49;
            else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97) || v == 39) fg = v;
            else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107) || v == 49) bg = v;
            else if (v == 38 || v == 48)
                i += (i + 1 < p.size() && p[i + 1] == 5) ? 2 : 4;  // 256/RGB colours
        }
    }

    static std::vector<std::vector<TermCell>> parse_cells(const std::string& raw) {
        std::vector<std::vector<TermCell>> rows;
        int fg = 39, bg = 49;
        std::vector<TermCell> row;
        for (size_t i = 0; i < raw.size();) {
            unsigned char c = raw[i];
            if (c == '\n') {
                rows.push_back(row);
                row.clear();
                ++i;
            } else if (c == 0x1b && i + 1 < raw.size() && raw[i + 1] == '[') {
                size_t j = i + 2;
                while (j < raw.size() && !(raw[j] >= 0x40 && raw[j] <= 0x7E)) ++j;
                if (j < raw.size() && raw[j] == 'm')
                    apply_sgr(raw.substr(i + 2, j - i - 2), fg, bg);
                i = j + 1;
            } else {
                size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                row.push_back(TermCell{raw.substr(i, len), fg, bg});
                i += len;
            }
        }
        if (!row.empty()) rows.push_back(row);
        rows.resize(25);
        for (auto& r : rows) r.resize(80);
        return rows;
    }

    std::vector<std::string> args_;
    std::map<std::string, std::string> env_;
    Start how_;
    std::string socket_;
    std::string dir_;
    bool started_ = false;
};

}  // namespace e2e
