// The reading cursor of the work table MRT.DBF, as the record loops see it:
// one 60-character line per record, read from top to bottom. The steps are
// inline: the loops call them for every line of the file.
#pragma once
#include <string_view>

#include "core/state.h"
#include "platform/table_reader.h"

// Width of a work table line.
constexpr int LINE_WIDTH = 60;

// The current line (field LINER); 60 blanks once the cursor is past the end.
inline std::string_view work_line() { return reader_view(G.WORKREADER); }
// Moves the cursor forward by n records (never past the end).
inline void work_skip(long n = 1) { reader_skip(G.WORKREADER, n); }
// True once the cursor stands past the last record.
inline bool work_eof() { return reader_eof(G.WORKREADER); }
// Record number of the cursor, counted from 1 (number of records + 1 past the end).
inline long work_recno() { return reader_recno(G.WORKREADER); }
// The lines at the cursor and the n - 1 after it, when they lie together in
// the table's memory: the first line, the next ones work_stride() bytes
// apart. nullptr otherwise (read them one by one). Valid until the cursor
// reads a line past them.
inline const char* work_lines_ahead(long n) { return reader_fields_ahead(G.WORKREADER, n); }
inline size_t work_stride() { return G.WORKREADER.record_length; }
// Width of the lines the reader gives (LINE_WIDTH for the program's table).
inline size_t work_line_width() { return G.WORKREADER.width; }
// Lines of the reader's window from the cursor on (0 when the cursor is
// outside it): they lie work_stride() bytes apart from work_line().
inline long work_lines_in_window() {
    const TableReader& r = G.WORKREADER;
    return r.recno >= r.from && r.recno < r.to ? r.to - r.recno : 0;
}
// Moves the cursor to the first record.
void work_top();

// The loops ask for the line this many lines ahead of each line they read
// to be brought into the cache: the reader's window is filled on another
// thread, so its bytes are seldom in this core's cache when the loop first
// reads them. About two persons ahead; each cache line holds the start of
// a line, so asking for every line's start asks for all of them.
constexpr long PREFETCH_LINES = 48;
inline void work_prefetch(const char* line) { __builtin_prefetch(line); }
// Steps another reader of the work table to its next line the same way,
// asking for the line PREFETCH_LINES further on.
inline void reader_step_prefetch(TableReader& r) {
    if (r.recno >= r.from && r.recno + PREFETCH_LINES < r.to)
        work_prefetch(r.first + size_t(r.recno - r.from + PREFETCH_LINES) * r.record_length);
    reader_skip(r);
}
