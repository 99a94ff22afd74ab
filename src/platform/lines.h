// Text files and one-field tables: the line import and the text exports.
//
// Line import: the lines of a text file are appended to a table, one record
// per line, into its first field (width W), read byte by byte:
//   - NUL is skipped wherever it stands;
//   - CR ends a line, and an LF directly after a CR is dropped (CR LF is one
//     line end); an LF on its own also ends a line;
//   - Ctrl-Z (0x1A) ends the line and the input; the end of the file counts
//     as Ctrl-Z;
//   - every other byte is stored at the next position of the field; after W
//     bytes the rest of the line is dropped;
//   - a line ended by CR or LF before any byte was stored gives a blank
//     record; one ended by Ctrl-Z or the end of the file gives none.
//
// Exports write a new file (an existing one is replaced):
//   fixed width  - each record's fields at full width in field order, no
//                  separators, CR LF; 0x1A after the last line;
//   delimited    - each field as delim + text without trailing blanks +
//                  delim, fields separated by ",", CR LF; 0x1A at the end.
// A table without records gives an empty file (no 0x1A).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/textcode.h"

struct Table;

// Appends the lines of the text file `text_path` to the open table `t`.
// Returns the number of records appended. A file in another character set
// than code page 437 (`code`, see textcode.h) is converted before the line
// rules apply.
long lines_import(Table* t, const std::string& text_path, TextCode code = TextCode::Bytes);

// The same on a helper thread while the program goes on: the table's
// records reach `feed` (see table_feed.h) as they are written. The file is
// opened here, with the error routine's Retry when it cannot be. A failure
// of the import is reported by the table reading the feed when it needs the
// records that are missing, else by lines_import_finish, which waits for the
// import to end (`stop`: without reading on) and returns the records
// appended. The table stays open; close it after lines_import_finish.
//
// There the lines are split by several threads, each taking the next chunk
// of the source and its lines (those that begin in it), and their records
// go into the table in the order of the source: the table's bytes are those
// lines_import writes. A source in UTF-16, or one that is not a plain file,
// is split by the import's own thread alone.
struct LinesImportShape {
    int splitters = 1;               // threads that split the lines; 1: the import's own
    size_t first_chunk = 64 * 1024;  // bytes of the source in the first chunk; each
    size_t chunk = 512 * 1024;       // next one twice as many, up to `chunk`
    size_t block = 2 * 1024 * 1024;  // bytes of records a splitter holds before
};                                   // it writes them (two such blocks)
// The shape for this machine.
LinesImportShape lines_import_shape();
struct LinesImportBehind;
struct TableFeed;
LinesImportBehind* lines_import_start(Table* t, const std::string& text_path, TableFeed* feed,
                                      TextCode code = TextCode::Bytes);
LinesImportBehind* lines_import_start(Table* t, const std::string& text_path, TableFeed* feed,
                                      TextCode code, const LinesImportShape& shape);
long lines_import_finish(LinesImportBehind* job, bool stop);
// Stops the import and waits for it, reporting nothing (for the program's end).
void lines_import_abandon(LinesImportBehind* job);

// The number of records lines_import makes of the text file (or of bytes in
// memory) in the character set `code`, found without storing them. Only
// the line ends are looked at, so for a set that hides them in its bytes
// (text_code_hides_line_ends) count the records after the import instead.
long lines_count(const std::string& text_path, TextCode code = TextCode::Bytes);
long lines_count_bytes(std::string_view data, TextCode code = TextCode::Bytes);
// The count on a helper thread, begun ahead of other work;
// lines_count_finish waits for it and gives -1 when the file could not be
// read there (nothing is reported: the program's own access to the file
// meets the failure).
struct LinesCountBehind;
LinesCountBehind* lines_count_start(const std::string& text_path, TextCode code = TextCode::Bytes);
long lines_count_finish(LinesCountBehind* job);
// Without waiting: true once the count has ended, with its result in
// `lines` (as lines_count_finish gives it; the job is then gone), false
// while it runs.
bool lines_count_poll(LinesCountBehind* job, long& lines);

// Writes the table file `table_path` to `text_path`.
void lines_export_fixed(const std::string& table_path, const std::string& text_path);

// The fixed-width form written line by line as the lines are made, without a
// table in between: each line `width` bytes, then CR LF, and 0x1A after the
// last line (none when there is none), the bytes lines_export_fixed writes
// for a table of one field that wide. The file is written behind the
// program (platform/write_behind.h).
struct FixedLinesOut;
FixedLinesOut* fixed_lines_open(const std::string& text_path, size_t width);
// The next line's `width` bytes, blank, to be filled in place before the
// next call. When it reports a failed write, `out` is still to be abandoned.
char* fixed_lines_next(FixedLinesOut* out);
// Ends the file and closes it; the writer is gone afterwards.
void fixed_lines_close(FixedLinesOut* out);
// Closes without ending the file or reporting anything (for the program's end).
void fixed_lines_abandon(FixedLinesOut* out);
void lines_export_delimited(const std::string& table_path, const std::string& text_path,
                            char delim);

// The byte rules of the line import applied to bytes in memory: the stored
// bytes (at most `width`) of each line that gives a record.
std::vector<std::string> lines_split(std::string_view data, size_t width);
