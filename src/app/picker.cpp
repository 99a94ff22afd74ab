/*
 * Shows the list of source files and turns keys into the next G.ACTION. FILESELECT opens the list
 * with DSTUFF as its callback, which answers whether the list goes on, ends with a pick or is
 * given up. After a pick, note_pick derives the input path and the proposed output names from
 * G.MASKTOUSE and the name. Del and F5 can rebuild G.NEWONE, so they close the list and leave
 * G.ACTION at ACTION_PICK to have it opened again.
 */
#include "app/picker.h"

#include <algorithm>

#include "app/picker_actions.h"
#include "app/picker_list.h"
#include "core/constants.h"
#include "core/state.h"
#include "platform/cells.h"
#include "platform/files.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/picklist.h"
#include "zip/ziplist.h"
#include "zip/zipswitch.h"

namespace {

constexpr uint8_t MARK_RIGHT = 16;  // ► before a picked file
constexpr uint8_t MARK_LEFT = 17;   // ◄ after it
constexpr uint8_t ARROW_UP = 24;
constexpr uint8_t ARROW_DOWN = 25;
constexpr uint8_t EDGE = 179;  // │
constexpr uint8_t LINE = 196;  // ─

// 1-based position of the last of the characters, 0 when none occurs.
int last_position(const std::string& s, const char* chars) {
    size_t p = s.find_last_of(chars);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

// Also cuts a longer text; the callers here stay within their widths.
std::string padded(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

}  // namespace

void FILESELECT() {
    draw_box(6, 5, 20, 19, std::string(9, ' '));
    int chosen = pick_list(6, 6, 20, 17, G.NEWONE, DSTUFF, G.AESTART, G.ASTART);
    // Entry 1 is "<quit>" and not a file. G.ACTION then stays as DSTUFF set it.
    if (chosen < 2) return;
    G.ACTION = ACTION_OPTIONS;
    note_pick(G.NEWONE[static_cast<size_t>(chosen - 1)]);
    // G.ASTART is a row inside the window, whose top is screen row 6: window row 3 is marked on
    // screen row 9.
    put_char(G.ASTART + 6, 5, MARK_RIGHT);
    put_char(G.ASTART + 6, 18, MARK_LEFT);
}

void note_pick(const std::string& name) {
    G.FILETOUSE = name;
    // "/" separates folders here as "\" does.
    G.WHERESL = last_position(G.MASKTOUSE, "\\/");
    G.WHERECO = last_position(G.MASKTOUSE, ":");
    if (G.WHERESL > 0)
        G.READTHIS = G.MASKTOUSE.substr(0, static_cast<size_t>(G.WHERESL)) + G.FILETOUSE;
    else if (G.WHERECO > 0)
        G.READTHIS = G.MASKTOUSE.substr(0, static_cast<size_t>(G.WHERECO)) + G.FILETOUSE;
    else G.READTHIS = G.FILETOUSE;
    G.READPATH = listed_file_path(G.MASKTOUSE, G.FILETOUSE);

    // The proposed output names take at most 8 characters of the base name,
    // so that they fit the options dialog's fields.
    size_t dot = G.FILETOUSE.find('.');
    // "LONGFAMILY.GED" proposes "LONGFAMI.ASC" and "LONGFAMI".
    std::string base =
        dot == std::string::npos ? std::string() : G.FILETOUSE.substr(0, std::min<size_t>(dot, 8));
    G.ASCIITOMAK = padded(base + ".ASC", 12);
    G.DBFTOMAKE = padded(base, 8);
}

void ARROW4(int entry) {
    int count = static_cast<int>(G.NEWONE.size());
    uint8_t top = ARROW_DOWN, bottom = ARROW_UP;
    if (entry <= 1) bottom = EDGE;
    else if (entry >= count) top = EDGE;
    for (int col : {3, 20}) {
        put_char(6, col, top);
        put_char(20, col, bottom);
    }
}

int DSTUFF(int mode, int entry, int row) {
    ARROW4(entry);
    // Only AC_EXCEP brings a key to act on; other calls just refresh the arrows.
    if (mode != AC_EXCEP) return G.RET_VAL = AC_CONTINU;
    G.KEY = last_key();
    int answer = AC_CONTINU;
    switch (G.KEY) {
    case ESC:
    case LEFT:
        G.ACTION = ACTION_QUIT;
        answer = AC_ABORT;
        break;
    case ENTER:
    case RIGHT:
        if (entry == 1) {
            G.ACTION = ACTION_QUIT;
            answer = AC_ABORT;
        } else {
            // Kept for the marks FILESELECT draws and as the starting position of the next list.
            G.AESTART = entry;
            G.ASTART = row;
            put_text(22, 6, std::string(12, static_cast<char>(LINE)));
            answer = AC_SELECT;
        }
        break;
    // F7, F8 and F10 leave the answer at AC_CONTINU, so the list stays open.
    case F7:
        run_hotkey(SHOWZIP);
        G.ACTION = ACTION_PICK;
        break;
    case F8:
        run_hotkey(ACTIZIP);
        G.ACTION = ACTION_PICK;
        break;
    case F10:
        view_entry(entry);
        G.ACTION = ACTION_PICK;
        break;
    case DELE:
        G.ACTION = ACTION_PICK;
        if (entry != 1) {
            // May rebuild G.NEWONE, which the open list was given, so the list is closed even when
            // the deletion was declined.
            delete_entry(entry, row);
            answer = AC_ABORT;
        }
        break;
    case F5:
        change_mask();
        G.ACTION = ACTION_PICK;
        answer = AC_ABORT;
        break;
    default: break;
    }
    return G.RET_VAL = answer;
}
