// The reading cursor of the work table MRT.DBF, as the record loops see it:
// one 60-character line per record, read from top to bottom. The steps are
// inline: the loops call them for every line of the file.
#pragma once
#include <cstdint>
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
// Lines of the reader's window from the cursor on (0 when the cursor is
// outside it): they lie work_stride() bytes apart from work_line().
inline long work_lines_in_window() {
    const TableReader& r = G.WORKREADER;
    return r.recno >= r.from && r.recno < r.to ? r.to - r.recno : 0;
}
// Moves the cursor to the first record.
void work_top();

// Asks for the bytes ahead of a line of the reader's window (at) to be
// brought into the cache, up to the window's end: the window is filled on
// another thread, so its bytes are seldom in this core's cache when the
// loop first reads them. Each call asks for the next two cache lines not
// yet asked for, up to about three persons' lines ahead: called for every
// few lines, it keeps ahead of the loop.
inline void work_prefetch(const char* at) {
    constexpr uintptr_t AHEAD = 4096;
    static thread_local uintptr_t asked = 0;  // bytes before this are asked for
    const TableReader& r = G.WORKREADER;
    const auto from = uintptr_t(at);
    const auto end = uintptr_t(r.first) + uintptr_t(r.to - r.from) * r.record_length;
    if (asked < from || asked > end) asked = from;  // a window of its own
    const uintptr_t want = end - from > AHEAD ? from + AHEAD : end;
    if (asked >= want) return;
    __builtin_prefetch(reinterpret_cast<const void*>(asked));
    __builtin_prefetch(reinterpret_cast<const void*>(asked + 64));
    asked += 128;
}
