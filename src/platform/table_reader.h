// A forward reader of a table's first field, for the hot record loops. It
// keeps its own cursor and a window onto the records of the loaded block, so
// that the current record's field, the step to the next record and the end
// test cost no call while the cursor stays inside the window; the table
// module is asked again only at the window's edge.
//
// While a reader is in use, its table is read through it only: the table's
// own cursor follows the reader's at each call into the module.
#pragma once
#include <cstddef>
#include <string_view>

struct Table;

struct TableReader {
    Table* table = nullptr;
    long recno = 1;               // the cursor, counted from 1
    long from = 0;                // records from .. to - 1 are in the window
    long to = 0;                  //   (none when from == to)
    const char* first = nullptr;  // the first field of record `from`
    size_t record_length = 0;
    size_t width = 0;  // of the first field
};

// A reader of t at t's current record.
TableReader tbl_reader(Table* t);

// The slow paths of the steps below (table_reader.cpp).
std::string_view reader_view_slow(TableReader& r);
void reader_skip_slow(TableReader& r, long n);
bool reader_eof_slow(TableReader& r);
void reader_top(TableReader& r);

inline bool reader_in_window(const TableReader& r) { return r.recno >= r.from && r.recno < r.to; }

// The current record's first field; blanks of its width past the end.
inline std::string_view reader_view(TableReader& r) {
    if (!reader_in_window(r)) return reader_view_slow(r);
    return std::string_view(r.first + size_t(r.recno - r.from) * r.record_length, r.width);
}
// Moves the cursor forward by n records (never past the end).
inline void reader_skip(TableReader& r, long n = 1) {
    if (n <= 0) return;
    if (r.recno >= r.from && r.recno + n < r.to) r.recno += n;
    else reader_skip_slow(r, n);
}
// True once the cursor stands past the last record (a followed table waits
// for its filling to reach the cursor).
inline bool reader_eof(TableReader& r) { return reader_in_window(r) ? false : reader_eof_slow(r); }
inline long reader_recno(const TableReader& r) { return r.recno; }
// The first field of the current record when it and the n - 1 records after
// it all lie in the window: the next ones follow record_length bytes apart.
// nullptr otherwise. Valid until the reader moves its window.
inline const char* reader_fields_ahead(const TableReader& r, long n) {
    if (r.recno < r.from || r.recno + n > r.to) return nullptr;
    return r.first + size_t(r.recno - r.from) * r.record_length;
}
