/*
 * Words a failure with the innermost open ProcScope and ends the program or, for open and printer
 * failures, lets the user retry. Three ways are tried in this order: a helper thread throws
 * HelperFailure, a run set to standard error writes the message there and ends with status 3, and
 * otherwise the screen shows it on row 0. The ending itself goes through program_end, which runs
 * the registered hooks.
 */
#include "platform/failure.h"

#include <cstdlib>
#include <vector>

#include "platform/cells.h"
#include "platform/keys.h"
#include "platform/stdstreams.h"
#include "platform/terminal.h"

namespace {
// Keeps the name pointers as passed, so each name must outlive its scope, as a string literal
// does.
std::vector<std::pair<const char*, int>> g_scopes;
thread_local bool t_helper = false;  // failures throw HelperFailure
std::vector<void (*)()> g_end_hooks;
bool g_to_stderr = false;

[[noreturn]] void fail_to_stderr_now(const std::string& text) {
    err_line(failure_message(text));
    program_end(3);
}

void show(const std::string& text) {
    clear_eol(0, 0);
    put_text(0, 0, failure_message(text));
}

// Shows the message with the retry question (and the detail line on row 1);
// returns when Y is answered.
void ask_retry(const std::string& text, const std::string& detail = "") {
    if (t_helper) throw HelperFailure{text};
    if (g_to_stderr) fail_to_stderr_now(detail.empty() ? text : text + ": " + detail);
    const int last_row = detail.empty() ? 0 : 1;
    // Saved before show clears row 0, so that Y can put back what was there.
    ScreenBuf rows = save_rect(0, 0, last_row, SCREEN_COLS - 1);
    show(text);
    put_text(0, 65, "Retry? (Y/N)");
    if (!detail.empty()) {
        clear_eol(1, 0);
        put_text(1, 0, detail.substr(0, SCREEN_COLS));
    }
    for (;;) {
        int k = wait_key_plain();
        if (k == 'Y' || k == 'y') break;
        if (k == 'N' || k == 'n') program_end(1);
    }
    restore_rect(rows);
}
}  // namespace

ProcScope::ProcScope(const char* name, int line) { g_scopes.emplace_back(name, line); }
// Relies on scopes closing in the reverse order of opening, as locals do.
ProcScope::~ProcScope() { g_scopes.pop_back(); }

std::string failure_message(const std::string& text) {
    const char* name = g_scopes.empty() ? "MRTMENU" : g_scopes.back().first;
    int line = g_scopes.empty() ? 0 : g_scopes.back().second;
    return std::string("Proc ") + name + " line " + std::to_string(line) + ", " + text;
}

void fail_open(const std::string& file, int err) {
    ask_retry("Open error " + file + " (" + std::to_string(err) + ")");
}

void fail_printer(const std::string& detail) {
    ask_retry("Print error, printer not ready", detail);
}

void fail_on_helper_thread() { t_helper = true; }

void fail_to_stderr() { g_to_stderr = true; }
bool failing_to_stderr() { return g_to_stderr; }

void fail_fatal(const std::string& text) {
    if (t_helper) throw HelperFailure{text};
    if (g_to_stderr) fail_to_stderr_now(text);
    show(text);
    program_end(1);
}

void at_program_end(void (*hook)()) { g_end_hooks.push_back(hook); }

void run_end_hooks() {
    static bool ran = false;
    if (ran) return;
    // Set before the hooks run, so a nested call returns at once instead of starting them again.
    ran = true;
    for (auto it = g_end_hooks.rbegin(); it != g_end_hooks.rend(); ++it) (*it)();
}

void program_end(int status) {
    if (!terminal_active() && !g_to_stderr) throw ProgramEnded{status};
    progress_clear();
    run_end_hooks();
    flush_screen();
    terminal_end();
    std::exit(status);
}
