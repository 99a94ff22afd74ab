#include "engine/listing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/run_tables.h"
#include "core/state.h"
#include "engine/numtext.h"
#include "engine/runwatch.h"
#include "engine/textcopy.h"
#include "engine/workcursor.h"
#include "platform/cells.h"
#include "platform/keycodes.h"
#include "platform/keys.h"

namespace {

constexpr int FIRST_ROW = 5;  // first row of the list area
constexpr int FULL_ROW = 22;  // the row after the 17th name: the screen is full
constexpr int LIST_COL = 25;
constexpr int STATUS_ROW = 24;

const char* const PAUSE_TEXT = "< 00%, 0000 shown - Nonstop - ESCape - others 2 con't >";
const char* const RUNNING_TEXT = "<   %,      shown - Press ESCape to abort and return >";
const char* const END_TEXT = "<   %,      shown - End of Listing - Any key returns >";

long g_share_owed = 0;  // the place of a share left out of the status line, 0 when none

// The share of the work table passed at line r, into the status line.
void put_share(long r) {
    long share = 0;
    if (G.TOTLINES > 0)
        share = std::lround(static_cast<double>(r) / static_cast<double>(G.TOTLINES) * 100.0);
    put_text(STATUS_ROW, 24, num_text(share, 3));
}

// A status text on row 24 with the share of the work table passed and the
// number of persons shown written into it. The running listing leaves the
// share out while the lines are counted; at a pause or at the end, where the
// user is asked anyway, the count is waited for.
void status(const char* text) {
    put_text(STATUS_ROW, 23, text);
    g_share_owed = 0;
    if (text != RUNNING_TEXT) line_total();
    if (line_total_known()) put_share(work_recno());
    else g_share_owed = work_recno();
    put_text(STATUS_ROW, 29, num_text(G.PROCREC, 5));
}

// The run's status line as it was before the pause.
void restore_status_line() {
    put_text(STATUS_ROW, 4, std::string(74, '\xCD'));  // a line of "═"
    put_text(STATUS_ROW, 39, "< Press ESC to abort >");
}

std::string key_letter(int key) {
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    return std::string(1, static_cast<char>(key & 0xFF));
}

// The listing line, built in place: name (21), three blanks, SS, three
// blanks, birth date.
using ListLine = LineBuffer<128>;

ListLine list_line() {
    ListLine line;
    constexpr size_t NAME = 21, SS = 11, DATE = 11;
    if (G.CNAME.size() >= NAME && G.SS.size() == SS && G.BDATE.size() == DATE) {
        // The usual widths (a padded name, the 11 characters of the number
        // and the date): each part by a move of its fixed size.
        char* at = line.text;
        std::memcpy(at, G.CNAME.data(), NAME);
        std::memcpy(at + NAME, "   ", 3);
        std::memcpy(at + NAME + 3, G.SS.data(), SS);
        std::memcpy(at + NAME + 3 + SS, "   ", 3);
        std::memcpy(at + NAME + 6 + SS, G.BDATE.data(), DATE);
        line.n = NAME + 6 + SS + DATE;
        return line;
    }
    line.put(std::string_view(G.CNAME).substr(0, 21));
    line.put("   ");
    line.put(G.SS);
    line.put("   ");
    line.put(G.BDATE);
    return line;
}

}  // namespace

std::string listing_text() { return std::string(list_line().view()); }

void list_step() {
    ListLine line = list_line();
    put_text(G.PRTLINE, LIST_COL, line.view());
    if (run_watch().listed) run_watch().listed(line.view());
    G.PROCREC += 1;
    G.PRTLINE += 1;
    if (G.PRTLINE == FULL_ROW) {
        cursor_show(false);
        if (G.STOPLETTER != "N") {
            status(PAUSE_TEXT);
            G.STOPLETTER = key_letter(wait_key());  // N: run on without pauses; Esc: stop
            cursor_show(true);
            restore_status_line();
        } else {
            status(RUNNING_TEXT);
        }
        G.PRTLINE = FIRST_ROW;  // the next screen overwrites the names in place
    } else if (G.STOPLETTER != "N" && work_line_is_last(work_recno())) {
        end_listing();
    }
}

void end_listing() {
    G.LINECK = false;
    status(END_TEXT);
    for (int row = G.PRTLINE; row <= FULL_ROW; ++row) put_text(row, LIST_COL, std::string(49, ' '));
    wait_key();  // becomes the run's last key: Esc here discards the output files
}

void settle_listing() {
    if (g_share_owed == 0) return;
    line_total();
    put_share(g_share_owed);
    g_share_owed = 0;
}

bool end_listing_due() { return G.LINECK && G.STOPLETTER != "N" && last_key() != ESC; }
