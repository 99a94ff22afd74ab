#include "engine/listing.h"

#include <algorithm>
#include <cmath>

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

// A status text on row 24 with the share of the work table passed and the
// number of persons shown written into it.
void status(const char* text) {
    long share = 0;
    if (G.TOTLINES > 0)
        share = std::lround(static_cast<double>(work_recno()) / static_cast<double>(G.TOTLINES) *
                            100.0);
    put_text(STATUS_ROW, 23, text);
    put_text(STATUS_ROW, 24, num_text(share, 3));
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
    } else if (work_recno() == G.TOTLINES && G.STOPLETTER != "N") {
        end_listing();
    }
}

void end_listing() {
    G.LINECK = false;
    status(END_TEXT);
    for (int row = G.PRTLINE; row <= FULL_ROW; ++row) put_text(row, LIST_COL, std::string(49, ' '));
    wait_key();  // becomes the run's last key: Esc here discards the output files
}

bool end_listing_due() { return G.LINECK && G.STOPLETTER != "N" && last_key() != ESC; }
