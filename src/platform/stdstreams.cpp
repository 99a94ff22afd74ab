/*
 * Writes through C stdio and remembers the width of the progress line last shown, so that a
 * message or a shorter progress text can blank what it left.
 */
#include "platform/stdstreams.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {
size_t g_progress_width = 0;  // characters of the progress line on show

void err_write(std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fflush(stderr);
}
}  // namespace

void out_write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// The stream's error flag also reports a write that failed earlier in out_write, which ignores
// fwrite's result.
bool out_flush() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

void err_line(std::string_view text) {
    progress_clear();
    std::string line = "mrtprint: ";
    line += text;
    line += '\n';
    err_write(line);
}

bool stderr_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

void progress_show(std::string_view text) {
    std::string line = "\r";
    line += text;
    // Blanks over the rest of a longer line shown before.
    if (text.size() < g_progress_width) line.append(g_progress_width - text.size(), ' ');
    // Counted without the blanks: 9 characters after 12 get 3 blanks, and 9 is kept.
    g_progress_width = text.size();
    err_write(line);
}

void progress_clear() {
    if (g_progress_width == 0) return;
    err_write("\r" + std::string(g_progress_width, ' ') + "\r");
    g_progress_width = 0;
}
