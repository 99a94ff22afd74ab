/*
 * Runs the zip browser from opening the table to putting the screen back. SCRLZIP fills the shared
 * state ZL, draws the window and first page, and hands over to zip_list_keys, which moves through
 * the list until the user leaves. Colour, cursor and the covered screen area are saved beforehand
 * and restored afterwards. A missing or empty table ends in a message box instead.
 */
#include "zip/ziplist.h"

#include <string>

#include "core/state.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/table.h"
#include "platform/zipindex.h"
#include "screen/centerit.h"
#include "screen/chgattr.h"
#include "screen/frames.h"
#include "screen/patbox.h"
#include "zip/zipkeys.h"
#include "zip/zipscroll.h"

namespace {
// No keyword is passed, so the box waits for a key and then removes itself.
void no_zips_box() { PATBOX(" ", "No zips available.", "Process a file with Zips On (F8)"); }

void draw_divider(int row) {
    std::string line = cp437("├");
    // 63 dashes and two junctions make 65 characters, columns 4-68, the full width of the window.
    for (int i = 0; i < 63; ++i) line += cp437("─");
    put_text(row, 4, line + cp437("┤"));
}

void draw_window() {
    set_color(LOCOLOR);
    draw_box(0, 4, 24, 68, PBXFRAME(1));
    draw_shadow(0, 4, 24, 68);  // the box reaches the last row: right shadow only
    draw_divider(2);
    draw_divider(22);
    CENTERIT(1, "MRT Zips - Pre-print Version", -5);
    CENTERIT(23, "Arrow keys to scroll list, ENTER or ESC to cancel", -4);
}
}  // namespace

void SHOWZIP() {
    G.PREZIPCOLO = get_color();
    SCRLZIP();
    set_color(G.PREZIPCOLO);
}

void SCRLZIP() {
    PROC_SCOPE("SCRLZIP");
    std::string caller_color = get_color();
    if (!file_exists("MRTZIP.DBF")) {
        no_zips_box();
        set_color(caller_color);
        return;
    }
    if (!file_exists("MRTZIP.NTX")) zipdb_build_index();

    // A handle of its own: tables that an interrupted run has open keep
    // their positions.
    ZL = ZipListState{};
    ZL.db = zipdb_open(false);
    // At the end straight after opening means there are no records; the handle is closed here
    // because this exit skips the normal cleanup.
    if (zipdb_eof(ZL.db)) {
        zipdb_close(ZL.db);
        ZL.db = nullptr;
        no_zips_box();
        set_color(caller_color);
        return;
    }

    bool cursor_was_visible = cursor_visible();
    int cursor_was_row = cursor_row(), cursor_was_col = cursor_col();
    cursor_show(false);
    // The key loop compares record numbers with these two to stop at either end of the list.
    // Finding the last one moves the position, hence the return to the top before the first page
    // is drawn.
    ZL.FIRSTREC = tbl_recno(zipdb_table(ZL.db));
    zipdb_bottom(ZL.db);
    ZL.LASTREC = tbl_recno(zipdb_table(ZL.db));
    zipdb_top(ZL.db);

    // Two columns beyond the window's edge at 68, to include the shadow.
    ScreenBuf under = save_rect(0, 4, 24, 70);
    draw_window();
    SC_DISP(true);
    SC_HIDSP();

    zip_list_keys();

    restore_rect(under);
    zipdb_close(ZL.db);
    ZL.db = nullptr;
    set_color(caller_color);
    // The caller may be a field entry that shows the cursor.
    cursor_to(cursor_was_row, cursor_was_col);
    cursor_show(cursor_was_visible);
}
