/*
 * Runs an entry over screen fields, changing the caller's strings in place. edit_fields keeps the
 * current field and cursor position, hands keys to apply_key and uses the Move it returns to stay,
 * change field or finish. Confirm, status and insert modes are shared by all entries, so insert
 * mode switched on in one is still on in the next.
 */
#include "platform/field.h"

#include <algorithm>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/keycodes.h"
#include "platform/keys.h"

namespace {
bool g_confirm = false;
bool g_status = true;
bool g_insert = false;

void show_field(const Field& f) { put_text_attr(f.row, f.col, *f.value, enh_attr()); }

void show_insert_state() {
    if (g_status) put_text(0, 60, g_insert ? "Ins" : "   ");
}

int last_used(const std::string& v) {
    size_t p = v.find_last_not_of(' ');
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

enum class Move { Stay, Next, Prev, End, Cancel };

// Applies one key to the field; tells whether and where the entry moves on.
Move apply_key(const Field& f, std::string& v, int& pos, int key, const std::string& old) {
    // Every edit keeps the value at this width: inserting drops the last character, deleting adds
    // a blank at the end. pos stays from 0 to width - 1.
    int width = static_cast<int>(v.size());
    switch (key) {
    case ENTER:
    case DOWN:
    case TAB: return Move::Next;
    case UP: return Move::Prev;
    case PGUP:
    case PGDN:
    case CTRL_END: return Move::End;
    case ESC: v = old; return Move::Cancel;
    case LEFT: pos = std::max(0, pos - 1); return Move::Stay;
    case RIGHT: pos = std::min(width - 1, pos + 1); return Move::Stay;
    case HOME: pos = 0; return Move::Stay;
    // In a full field of 4 characters last_used gives 4, so the cursor is held on the last one, at
    // 3.
    case END: pos = std::min(width - 1, last_used(v)); return Move::Stay;
    case INS:
        g_insert = !g_insert;
        show_insert_state();
        return Move::Stay;
    case BACKSPACE:
        if (pos == 0) return Move::Stay;
        --pos;
        [[fallthrough]];
    case DELE:
        // Backspace at position 2 of "ABCD" arrives here with pos 1 and leaves "ACD ".
        v.erase(static_cast<size_t>(pos), 1);
        v += ' ';
        return Move::Stay;
    default: break;
    }
    if (key < 32 || key > 255 || key == 127) return Move::Stay;
    char ch = static_cast<char>(key);
    if (f.upper && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    if (g_insert) {
        v.insert(static_cast<size_t>(pos), 1, ch);
        v.pop_back();
    } else {
        v[static_cast<size_t>(pos)] = ch;
    }
    if (pos + 1 < width) {
        ++pos;
        return Move::Stay;
    }
    // In confirm mode the cursor stays on the last position, and the next character typed replaces
    // this one.
    return g_confirm ? Move::Stay : Move::Next;
}
}  // namespace

int edit_fields(const std::vector<Field>& fields) {
    if (fields.empty()) return ENTER;
    for (const Field& f : fields) show_field(f);
    show_insert_state();
    size_t i = 0;
    for (;;) {
        const Field& f = fields[i];
        std::string& v = *f.value;
        // Taken anew at each visit, so Esc undoes only the changes made since the cursor last came
        // in.
        std::string old = v;
        int pos = 0;
        Move move = Move::Stay;
        int key = NO_KEY;
        while (move == Move::Stay) {
            if (v.empty()) {  // a field of no width takes no characters
                key = wait_key();
                if (key == ESC) move = Move::Cancel;
                else if (key == UP) move = Move::Prev;
                else if (key == ENTER || key == DOWN || key == TAB) move = Move::Next;
                else if (key == PGUP || key == PGDN || key == CTRL_END) move = Move::End;
                continue;
            }
            cursor_to(f.row, f.col + pos);
            key = wait_key();
            move = apply_key(f, v, pos, key, old);
            show_field(f);
        }
        if (move == Move::Cancel || move == Move::End) return key;
        if (move == Move::Prev) {
            // Up in the first field starts it again, with the cursor at 0 and a new value for Esc.
            if (i > 0) --i;
            continue;
        }
        // The key may be a typed character that filled the last position.
        if (++i == fields.size()) return key;
    }
}

int edit_field(int row, int col, std::string& value, bool upper) {
    return edit_fields({Field{row, col, &value, upper}});
}

void field_confirm(bool on) { g_confirm = on; }
void field_status(bool on) { g_status = on; }
