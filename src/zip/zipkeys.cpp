#include "zip/zipkeys.h"

#include <cctype>

#include "platform/beep.h"
#include "platform/cells.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/table.h"
#include "platform/zipindex.h"
#include "zip/zipscroll.h"

namespace {
// A page holds 18 records: PgDn looks for the last record of the next full
// page (35 - k places on, k = records shown above the current one) and PgUp
// for the first record of the previous page (18 + k places back).
constexpr int NEXT_PAGE_LAST = 2 * SCRLHEIGHT - 1;

// A move that would leave the table: 900 Hz for two clock ticks.
void beep() { beep_tone(900, 2); }

long current_recno() { return tbl_recno(zipdb_table(ZL.db)); }

void page_from_current() {
    SC_DISP(true);
    SC_HIDSP();
}

// The 18th record counted back from the end (the first when there are
// fewer), shown in bottom mode: the highlight stands on the last record.
void last_page() {
    zipdb_bottom(ZL.db);
    for (int i = 1; i < SCRLHEIGHT && !zipdb_bof(ZL.db); ++i) zipdb_prev(ZL.db);
    SC_DISP(false);
    SC_HIDSP();
}

// Steps n records on; false when the table ends first.
bool skip_forward(int n) {
    for (int i = 0; i < n && !zipdb_eof(ZL.db); ++i) zipdb_next(ZL.db);
    return !zipdb_eof(ZL.db);
}

// Steps n records back; false when the table begins first.
bool skip_back(int n) {
    for (int i = 0; i < n; ++i) {
        zipdb_prev(ZL.db);
        if (zipdb_bof(ZL.db)) return false;
    }
    return true;
}

void jump_to_character(int key) {
    char c = static_cast<char>(std::toupper(key));
    if (zipdb_seek_first(ZL.db, c)) page_from_current();
    else beep();  // the position is unchanged
}

void line_up() {
    if (current_recno() == ZL.FIRSTREC) return beep();
    SC_LODSP();
    zipdb_prev(ZL.db);
    if (ZL.CURROW > SCRLTOP) --ZL.CURROW;
    else scroll_rect(SCRLTOP, SCRLLEFT, SCRLBOT, SCRLRIGHT, 0);  // blank line opens on the top row
    SC_HIDSP();
}

void line_down() {
    if (current_recno() == ZL.LASTREC) return beep();
    SC_LODSP();
    zipdb_next(ZL.db);
    if (ZL.CURROW < SCRLBOT) ++ZL.CURROW;
    else
        scroll_rect(SCRLTOP, SCRLLEFT, SCRLBOT, SCRLRIGHT,
                    1);  // blank line opens on the bottom row
    SC_HIDSP();
}

void page_down() {
    int above = ZL.CURROW - SCRLTOP;
    if (skip_forward(NEXT_PAGE_LAST - above)) {
        skip_back(SCRLHEIGHT - 1);
        page_from_current();
    } else {
        beep();
        last_page();
    }
}

void page_up() {
    int above = ZL.CURROW - SCRLTOP;
    if (skip_back(SCRLHEIGHT + above)) {
        page_from_current();
    } else {
        beep();
        zipdb_top(ZL.db);
        page_from_current();
    }
}

bool is_jump_key(int key) { return key > 0 && key < 128 && std::isalnum(key); }
}  // namespace

void zip_list_keys() {
    for (;;) {
        // The browser reads its keys itself: F7 and F8 do nothing here.
        int key = wait_key_plain();
        if (key == ENTER || key == ESC) return;
        if (is_jump_key(key)) {
            jump_to_character(key);
        } else {
            switch (key) {
            case UP: line_up(); break;
            case DOWN: line_down(); break;
            case PGDN: page_down(); break;
            case PGUP: page_up(); break;
            case HOME:
                zipdb_top(ZL.db);
                page_from_current();
                break;
            case END: last_page(); break;
            default: break;  // Left, Right and every other key: nothing
            }
        }
    }
}
