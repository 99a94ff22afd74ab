/*
 * Runs a scrolling list in a screen rectangle and lets a callback steer it. Each key first moves
 * the position, then the window is corrected and drawn, and only then is the callback asked, so it
 * sees the settled state. Its answer ends the loop or lets it go on. Entries are held by
 * reference, so the callback may change the caller's vector between keys.
 */
#include "platform/picklist.h"

#include <algorithm>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/keycodes.h"
#include "platform/keys.h"

namespace {
struct View {
    int top, left, bottom, right;
    const std::vector<std::string>& entries;
    int height() const { return bottom - top + 1; }
    int width() const { return right - left + 1; }
    int count() const { return static_cast<int>(entries.size()); }
    int cur = 1;    // current entry (from 1)
    int first = 1;  // entry on the top row
};

// Brings cur and first back into range after a move or a change of the entries, scrolling no
// further than needed: with 5 rows, first 1 and cur 8, first becomes 4.
void keep_visible(View& v) {
    v.cur = std::clamp(v.cur, 1, std::max(1, v.count()));
    if (v.cur < v.first) v.first = v.cur;
    if (v.cur > v.first + v.height() - 1) v.first = v.cur - v.height() + 1;
    // Stops the window from running past the last entry while there are enough entries to fill it;
    // a shorter list starts at 1.
    v.first = std::clamp(v.first, 1, std::max(1, v.count() - v.height() + 1));
}

void draw(const View& v) {
    for (int r = 0; r < v.height(); ++r) {
        int e = v.first + r;
        std::string text = e <= v.count() ? v.entries[static_cast<size_t>(e - 1)] : "";
        // Pads or cuts to the exact width, so that each row overwrites what stood there before.
        text.resize(static_cast<size_t>(v.width()), ' ');
        put_text_attr(v.top + r, v.left, text, e == v.cur ? enh_attr() : std_attr());
    }
}

// The keys the list moves by itself; returns the callback mode it leads to,
// or -1 for a move made (AC_IDLE follows when no key is waiting).
int move_by_key(View& v, int key) {
    int n = v.count(), h = v.height();
    switch (key) {
    case UP:
        if (v.cur == 1) return AC_TOP;
        --v.cur;
        return -1;
    case DOWN:
        if (v.cur == n) return AC_BOT;
        ++v.cur;
        return -1;
    case PGUP:
        if (v.cur == 1) return AC_TOP;
        v.cur = std::max(1, v.cur - h);
        v.first = std::max(1, v.first - h);
        return -1;
    case PGDN:
        if (v.cur == n) return AC_BOT;
        v.cur = std::min(n, v.cur + h);
        // May overshoot; keep_visible pulls it back. With 12 entries, 5 rows and first 6, this
        // gives 11, which becomes 8.
        v.first = v.first + h;
        return -1;
    case CTRL_PGUP:
        if (v.cur == 1) return AC_TOP;
        v.cur = 1;
        return -1;
    case CTRL_PGDN:
        if (v.cur == n) return AC_BOT;
        v.cur = n;
        return -1;
    case CTRL_HOME: v.cur = v.first; return -1;
    case CTRL_END: v.cur = std::min(n, v.first + h - 1); return -1;
    default: return AC_EXCEP;
    }
}

int default_answer(int mode) {
    // The mode does not say which key was left unhandled, so last_key() is asked below.
    if (mode != AC_EXCEP) return AC_CONTINU;
    if (last_key() == ENTER) return AC_SELECT;
    if (last_key() == ESC) return AC_ABORT;
    return AC_CONTINU;
}
}  // namespace

int pick_list(int top, int left, int bottom, int right, const std::vector<std::string>& entries,
              PickCallback callback, int start_entry, int start_row) {
    View v{top, left, bottom, right, entries};
    if (v.count() == 0 || v.height() < 1) {
        if (callback) callback(AC_NOITEM, 0, 0);
        return 0;
    }
    v.cur = std::clamp(start_entry, 1, v.count());
    int row = std::clamp(start_row, 0, v.height() - 1);
    // Can fall below 1, as for entry 2 on row 4, which gives -2; keep_visible raises it to 1.
    v.first = v.cur - row;
    keep_visible(v);

    bool was_visible = cursor_visible();
    cursor_show(false);
    int result = -1;
    draw(v);
    while (result < 0) {
        int key = wait_key();
        int mode = move_by_key(v, key);
        keep_visible(v);
        draw(v);
        if (mode < 0) {
            // Keys already queued are worked off first, so the idle call comes once after a burst
            // of moves.
            if (key_waiting()) continue;
            mode = AC_IDLE;
        }
        int answer = callback ? callback(mode, v.cur, v.cur - v.first) : default_answer(mode);
        if (answer == AC_ABORT) result = 0;
        else if (answer == AC_SELECT) result = v.cur;
        else if (v.count() == 0) result = 0;
        else {
            // The callback may have shortened the list, leaving cur past its end.
            keep_visible(v);
            draw(v);
        }
    }
    cursor_show(was_visible);
    return result;
}
