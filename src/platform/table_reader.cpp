#include "platform/table_reader.h"

#include <algorithm>

#include "platform/table.h"
#include "platform/table_internal.h"

namespace {

// The table's cursor takes the reader's before the module works on it.
Table* synced(TableReader& r) {
    Table* t = r.table;
    if (t->recno != r.recno) tbl_goto(t, r.recno);
    return t;
}

// The window: the records of the loaded block that are known to be in the
// table (for a followed table, those its filling has announced).
void take_window(TableReader& r) {
    const Table* t = r.table;
    r.recno = t->recno;
    r.from = r.to = 0;
    if (t->block_first == 0 || t->block_n == 0) return;
    const long known = t->feed_in ? std::min(t->feed_known, t->count) : t->count;
    r.from = t->block_first;
    r.to = std::max(r.from, std::min(t->block_first + t->block_n, known + 1));
    r.first = t->block.data() + t->hdr.offsets[0];
}

}  // namespace

TableReader tbl_reader(Table* t) {
    TableReader r;
    r.table = t;
    r.record_length = t->hdr.record_length;
    r.width = size_t(tbl_field(t, 0).width);
    take_window(r);
    return r;
}

std::string_view reader_view_slow(TableReader& r) {
    std::string_view v = tbl_view(synced(r), 0);
    take_window(r);
    return v;
}

void reader_skip_slow(TableReader& r, long n) {
    tbl_skip(synced(r), n);
    take_window(r);
}

bool reader_eof_slow(TableReader& r) {
    bool eof = tbl_eof(synced(r));
    take_window(r);
    return eof;
}

void reader_top(TableReader& r) {
    tbl_top(r.table);
    take_window(r);
}
