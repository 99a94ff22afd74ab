// The program-wide error routine and the program end.
//
// Platform operations (files, tables, printer) report their failures here, so
// the subsystems need not handle them. The message on row 0 names the program
// procedure in which the failure arose: every procedure that calls such
// operations opens a scope with PROC_SCOPE("NAME"); the position number is
// the source line of that scope.
//
// Row 0 is cleared and gets "Proc NAME line N, " and the error text. Open and
// printer failures then ask "Retry? (Y/N)" at row 0, column 65 and wait for
// Y, y, N or n (hot keys do not act): Y puts row 0 back and returns (the
// caller then retries the failed operation); N ends the program. Every other
// failure ends the program at once. Under the headless backend the answer
// comes from the test's key script.
#pragma once
#include <string>

struct ProcScope {
    ProcScope(const char* name, int line);
    ~ProcScope();
    ProcScope(const ProcScope&) = delete;
    ProcScope& operator=(const ProcScope&) = delete;
};
#define PROC_SCOPE_CAT2(a, b) a##b
#define PROC_SCOPE_CAT(a, b) PROC_SCOPE_CAT2(a, b)
#define PROC_SCOPE(name) ProcScope PROC_SCOPE_CAT(proc_scope_, __LINE__)(name, __LINE__)

// A file could not be opened or created: "Open error <file> (<errno>)". Returns to retry.
void fail_open(const std::string& file, int err);
// The printer does not take output: "Print error, printer not ready". Returns to retry.
// A non-empty `detail` (what the printer said, such as a print command's
// error line) is shown on row 1 while the question waits.
void fail_printer(const std::string& detail = "");
// Any other failure (read, write, not a table, ...): ends the program.
[[noreturn]] void fail_fatal(const std::string& text);

// A helper thread that works for the program's thread must not report on
// the screen: after fail_on_helper_thread, fail_fatal, fail_open and fail_printer
// on the calling thread throw HelperFailure with the error text instead, and
// the program's thread reports it later with fail_fatal.
struct HelperFailure {
    std::string text;
};
void fail_on_helper_thread();

// A run without the screen (batch): nobody sees row 0 or answers a Retry, so
// every failure writes "mrtprint: " and its message to standard error and
// ends the program with status 3; program_end then ends the process also
// without a terminal.
void fail_to_stderr();
bool failing_to_stderr();

// The first line of the message for an error text, as row 0 shows it.
std::string failure_message(const std::string& text);

// Work that must be done however the program ends after it started a run
// (helper threads stopped, work files and temporary files removed). The
// hooks run once, the last registered first, on the program's own thread,
// when program_end ends the program and before the terminal is restored.
// A hook must not end the program itself.
void at_program_end(void (*hook)());
// Runs the hooks now, once (program_end calls it; so may an ending that
// does not go through program_end, such as a batch run's).
void run_end_hooks();

// Ends the program: end hooks run, terminal restored (the last screen stays visible above
// the prompt), process exit with the status. Under the headless test backend
// it throws ProgramEnded instead (without running the hooks: a test goes
// on with its tables), so tests can observe it.
struct ProgramEnded {
    int status;
};
[[noreturn]] void program_end(int status);
