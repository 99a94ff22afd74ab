// Placeholder error routine until the screen layer draws it on row 0: prints
// to stderr. Retry questions are answered "N".
#include "platform/failure.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
std::vector<std::pair<const char*, int>> g_scopes;

std::string where() {
    if (g_scopes.empty()) return "Proc MRTMENU line 0";
    return std::string("Proc ") + g_scopes.back().first + " line " + std::to_string(g_scopes.back().second);
}
}  // namespace

ProcScope::ProcScope(const char* name, int line) { g_scopes.emplace_back(name, line); }
ProcScope::~ProcScope() { g_scopes.pop_back(); }

void FAIL_OPEN(const std::string& file, int err) {
    FAIL("open error " + file + " (" + std::to_string(err) + ")");
}

void FAIL_PRINTER() { FAIL("printer not ready"); }

void FAIL(const std::string& text) {
    std::fprintf(stderr, "%s, %s\n", where().c_str(), text.c_str());
    PROGRAM_END(1);
}

void PROGRAM_END(int status) { throw ProgramEnded{status}; }
