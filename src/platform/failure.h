// The program-wide error routine and the program end.
//
// Platform operations (files, tables, printer) report their failures here, so
// the subsystems need not handle them. The message on row 0 names the program
// procedure in which the failure arose: every procedure that calls such
// operations opens a scope with PROC_SCOPE("NAME").
//
// Open and printer failures ask "Retry? (Y/N)": the call returns when the
// user answers Y (the caller then retries the failed operation); N ends the
// program. Every other failure ends the program at once.
#pragma once
#include <string>

struct ProcScope {
    ProcScope(const char* name, int line);
    ~ProcScope();
    ProcScope(const ProcScope&) = delete;
    ProcScope& operator=(const ProcScope&) = delete;
};
#define PROC_SCOPE(name) ProcScope proc_scope_##__LINE__(name, __LINE__)

// A file could not be opened or created: "<text> <file> (<errno>)". Returns to retry.
void FAIL_OPEN(const std::string& file, int err);
// The printer does not take output: ", printer not ready". Returns to retry.
void FAIL_PRINTER();
// Any other failure (read, write, not a table, ...): ends the program.
[[noreturn]] void FAIL(const std::string& text);

// Ends the program: terminal restored, process exit with the status. Under the
// headless test backend it throws ProgramEnded instead, so tests can observe it.
struct ProgramEnded {
    int status;
};
[[noreturn]] void PROGRAM_END(int status);
