#include "platform/keys.h"

#include <chrono>
#include <deque>
#include <map>

#include "platform/cells.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/terminal.h"

namespace {
std::deque<int> g_pending;  // keys queued by the program, read first
int g_last = NO_KEY;
std::map<int, HotKeyProc> g_hotkeys;
std::map<int, bool> g_running;  // hot keys whose procedure is running

// Next key from the backend; NO_KEY when none is there and wait is false.
int backend_key(bool wait) {
    if (terminal_active()) return terminal_read_key(wait);
    return headless_read_key(wait);
}

int next_key(bool wait) {
    if (!g_pending.empty()) {
        int k = g_pending.front();
        g_pending.pop_front();
        return k;
    }
    return backend_key(wait);
}
}  // namespace

int wait_key_plain() {
    for (;;) {
        flush_screen();
        int k = next_key(true);
        if (k != NO_KEY) return g_last = k;
    }
}

int wait_key() {
    for (;;) {
        int k = wait_key_plain();
        auto it = g_hotkeys.find(k);
        if (it == g_hotkeys.end() || g_running[k]) return k;
        g_running[k] = true;
        struct Done {
            int k;
            ~Done() { g_running[k] = false; }
        } done{k};
        run_hotkey(it->second);
    }
}

void run_hotkey(HotKeyProc proc) {
    bool shown = cursor_visible();
    int row = cursor_row(), col = cursor_col();
    proc();
    cursor_to(row, col);
    cursor_show(shown);
}

int last_key() { return g_last; }

bool key_waiting() {
    if (!g_pending.empty()) return true;
    if (terminal_active()) {
        // On a terminal the test is a system call: a loop that tests between
        // records looks at the terminal at most every few milliseconds.
        static std::chrono::steady_clock::time_point next_look;
        auto now = std::chrono::steady_clock::now();
        if (now < next_look) return false;
        next_look = now + std::chrono::milliseconds(4);
    }
    int k = backend_key(false);
    if (k == NO_KEY) return false;
    g_pending.push_back(k);
    return true;
}

int read_key_nowait() {
    if (!key_waiting()) return NO_KEY;
    g_last = next_key(false);
    return g_last;
}

void clear_keys() {
    g_pending.clear();
    while (backend_key(false) != NO_KEY) {}
}

void queue_keys(const std::vector<int>& keys) {
    clear_keys();
    g_pending.insert(g_pending.end(), keys.begin(), keys.end());
}

void bind_hotkey(int key, HotKeyProc proc) { g_hotkeys[key] = proc; }
void unbind_hotkey(int key) { g_hotkeys.erase(key); }
HotKeyProc hotkey_of(int key) {
    auto it = g_hotkeys.find(key);
    return it == g_hotkeys.end() ? nullptr : it->second;
}

void keys_reset() {
    g_pending.clear();
    g_last = NO_KEY;
    g_hotkeys.clear();
    g_running.clear();
}
