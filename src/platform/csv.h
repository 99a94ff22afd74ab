// CSV files as the program writes them (RFC 4180), in one place:
//   - fields separated by ",", each row ended by CR LF;
//   - a field that holds a comma, a double quote, a CR or an LF is enclosed
//     in double quotes, and each double quote in it is doubled;
//   - text converted from code page 437 to UTF-8 (no byte-order mark);
//   - no end-of-file byte.
// The field writer is pure; the table exports below write files.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view CSV_ROW_END = "\r\n";

// Appends one field of CP437 text to `row`, as it stands (blanks included);
// `index` 0 is the row's first field, every other gets its comma in front.
void csv_put_field(std::string& row, size_t index, std::string_view cp437_text);

// A text file name that asks for CSV: it ends in ".CSV", any letter case.
bool csv_file_name(std::string_view name);

// Whether `first_bytes`, the start of a file, holds `header` (without its
// line end) as its whole first line, ended by CR LF, LF or the end of the
// bytes. A UTF-8 byte-order mark in front, as some spreadsheets save one,
// is passed over.
bool csv_first_line_is(std::string_view first_bytes, std::string_view header);

// The header row (without its line end) for fields of these names.
std::string csv_header(const std::vector<std::string>& names);

// Whether the existing file `path` (letter-case rule of platform/files.h)
// begins with `header` as its first line (csv_first_line_is): 0 when it
// does, -1 when it does not, or the error number when it cannot be read.
int csv_file_has_header(const std::string& path, std::string_view header);

// Writes the table file `table_path` to `text_path` as CSV: a header row of
// the table's field names, then one row per record, each field without its
// trailing blanks (leading blanks kept).
void csv_export_table(const std::string& table_path, const std::string& text_path);

// "Add to it": writes to `text_path` the bytes of the existing CSV file
// `old_path` (a CR LF added when its last line has no line end), then the
// rows of `table_path` without a second header. `old_path`'s first line
// must be the table's header row; otherwise the error routine ends the
// program before `text_path` is made, and `old_path` is never changed.
void csv_export_table_after(const std::string& table_path, const std::string& old_path,
                            const std::string& text_path);
