// Reading steps for the hot record loops, inline: the current record's
// first field and the step to the next record cost no call while the cursor
// stays inside the loaded block.
#pragma once
#include <algorithm>
#include <string_view>

#include "platform/table.h"
#include "platform/table_internal.h"

// tbl_view(t, 0).
inline std::string_view tbl_view_first(Table* t) {
    std::string_view v = field_in_block(t, 0);
    return v.data() ? v : tbl_view(t, 0);
}

// tbl_skip(t, n).
inline void tbl_skip_inline(Table* t, long n) {
    if (n <= 0) return;
    t->bof = false;
    if (t->recno <= t->count) t->recno = std::min(t->recno + n, t->count + 1);
}

// tbl_eof(t), tbl_recno(t).
inline bool tbl_eof_inline(const Table* t) {
    if (t->recno > t->count) return true;
    if (t->feed_in && t->recno > t->feed_known) return tbl_eof(t);  // waits for the filling
    return false;
}
inline long tbl_recno_inline(const Table* t) { return t->recno; }
