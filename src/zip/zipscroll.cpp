/*
 * Draws the browser's list from ZL, which the key loop and SCRLZIP share. The table position and
 * CURROW have to move together, since the highlight functions write the current record on that
 * row.
 */
#include "zip/zipscroll.h"

#include <string>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/table.h"
#include "platform/zipindex.h"

ZipListState ZL;

namespace {
constexpr int ZIP_COL = 8;
constexpr int DESC_COL = 15;

// Only the zip and the locality are written, not the whole row.
void put_current_record(int row) {
    Table* t = zipdb_table(ZL.db);
    put_text(row, ZIP_COL, tbl_view(t, tbl_field_index(t, "ZIPMRT")));
    put_text(row, DESC_COL, tbl_view(t, tbl_field_index(t, "ZIPDESC")));
}
}  // namespace

void SC_DISP(bool top) {
    set_color(LOCOLOR);
    draw_box(SCRLTOP, SCRLLEFT, SCRLBOT, SCRLRIGHT, std::string(9, ' '));
    int shown = 0;
    while (shown < SCRLHEIGHT && !zipdb_eof(ZL.db)) {
        put_current_record(SCRLTOP + shown);
        ++shown;
        zipdb_next(ZL.db);
    }
    if (top) {
        // The loop above stopped one past the last record shown, so as many steps back lead to the
        // first.
        for (int i = 0; i < shown; ++i) zipdb_prev(ZL.db);
        ZL.CURROW = SCRLTOP;
    } else {
        zipdb_prev(ZL.db);
        // Five records from row 4 put the highlight on row 4 + 5 - 1 = 8.
        ZL.CURROW = SCRLTOP + shown - 1;
    }
}

void SC_HIDSP() {
    set_color(HICOLOR);
    put_current_record(ZL.CURROW);
}

// Call this before moving the position or CURROW; afterwards the old row can no longer be redrawn.
void SC_LODSP() {
    set_color(LOCOLOR);
    put_current_record(ZL.CURROW);
}
