// Standard output and standard error of a run without the screen: the
// listing and CSV text on standard output, messages and a one-line progress
// display on standard error.
#pragma once
#include <string_view>

// Appends to standard output (buffered).
void out_write(std::string_view text);
// Sends what standard output holds; false when it could not be written.
bool out_flush();

// One message line on standard error ("mrtprint: " is put in front); a
// progress line on show is cleared first.
void err_line(std::string_view text);

// Whether standard error is a terminal.
bool stderr_is_terminal();
// Replaces the progress line on standard error by `text` (one line, no line
// end); progress_clear blanks it and leaves the cursor at its start. Only
// carriage returns and blanks are used: no escape sequences.
void progress_show(std::string_view text);
void progress_clear();
