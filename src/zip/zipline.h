// Reading the zip notes out of one work-table line (LINER, 60 characters).
// A note block looks like
//     1 NOTE Zip Code: 62106
//     2 CONT DEARBORN
//     2 CONT COLUMBIA
// and each CONT line under a zip line names one locality of that zip.
#pragma once
#include <string>
#include <string_view>

constexpr int ZIP_WIDTH = 5;    // ZIPMRT
constexpr int DESC_WIDTH = 50;  // ZIPDESC
constexpr int ZIP_KEY_WIDTH = ZIP_WIDTH + DESC_WIDTH;

// The line holds "Zip Code:" anywhere, written exactly so.
bool is_zip_line(std::string_view line);
// The 5 characters that begin two positions after the line's first ":",
// blank-padded when the line ends earlier.
std::string zip_of_line(std::string_view line);
// Characters 3-6 read "CONT", letters in any case.
bool is_cont_line(std::string_view line);
// Characters 8-57: the locality, 50 characters, blank-padded.
std::string desc_of_line(std::string_view line);
// The same written into 50 characters at out (no allocation per line).
void copy_desc(std::string_view line, char* out);
// Nothing but blanks (an empty text counts as blank).
bool is_blank(std::string_view text);
