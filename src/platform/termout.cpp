/*
 * Builds escape sequences and glyph bytes from screen cells and hands them back as strings,
 * writing nothing itself. The diff path trusts the caller's record of the terminal's cells, colour
 * and cursor, and updates it while it appends, so every byte it produces must reach the terminal.
 * The row path keeps no such record and starts each row with a fresh colour.
 */
#include "platform/termout.h"

#include "platform/cp437.h"

namespace {
int ansi_colour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

void append_glyph(std::string& out, uint8_t ch, bool utf8) {
    if (utf8) out += cp437_utf8(ch);
    else out += cp437_ascii(ch);
}

void move_to(std::string& out, int row, int col) {
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}
}  // namespace

std::string sgr_for(uint8_t attr) {
    // For 0x1E, fore is 14: bit 3 picks base 90 and the low bits 6 swap to 3, giving 93. Back is
    // 1, which swaps to 4, giving 44.
    int fore = attr & 0x0F;
    int back = (attr >> 4) & 0x07;
    int fg = (fore & 8 ? 90 : 30) + ansi_colour(fore & 7);
    int bg = (attr & 0x80 ? 100 : 40) + ansi_colour(back);
    return "\x1b[" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}

void render_diff(const Cell* want, TermGrid& term, bool utf8, std::string& out) {
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        for (int c = 0; c < SCREEN_COLS; ++c) {
            int i = r * SCREEN_COLS + c;
            const Cell& w = want[i];
            // A skipped cell leaves term.row and term.col alone, so the next changed cell after
            // the gap fails the position test and gets its own move.
            if (term.valid && term.cells[i] == w) continue;
            if (term.row != r || term.col != c) move_to(out, r, c);
            if (term.attr != w.attr) {
                out += sgr_for(w.attr);
                term.attr = w.attr;
            }
            append_glyph(out, w.ch, utf8);
            term.cells[i] = w;
            term.row = r;
            // Without autowrap the cursor stays on the last column.
            term.col = c + 1 < SCREEN_COLS ? c + 1 : -1;
        }
    }
    // Set only after the loop, since until then it makes each cell go out.
    term.valid = true;
}

namespace {
// One row's first n cells with their colours, then a colour reset and CR LF.
void append_row(std::string& out, const Cell* row, int n, bool utf8) {
    int attr = -1;
    for (int c = 0; c < n; ++c) {
        if (row[c].attr != attr) {
            out += sgr_for(row[c].attr);
            attr = row[c].attr;
        }
        append_glyph(out, row[c].ch, utf8);
    }
    out += "\x1b[0m\r\n";
}

// Whether a cell shows anything: a glyph, or a background other than black.
bool cell_shows(const Cell& cell) {
    bool blank = cell.ch == ' ' || cell.ch == 0 || cell.ch == 255;
    return !blank || (cell.attr & 0xF0) != 0;
}

// Cells of a row up to its last one that shows anything.
int shown_width(const Cell* row) {
    int n = SCREEN_COLS;
    while (n > 0 && !cell_shows(row[n - 1])) --n;
    return n;
}
}  // namespace

std::string render_rows(const Cell* cells, int last, bool utf8) {
    std::string out;
    for (int r = 0; r <= last && r < SCREEN_ROWS; ++r)
        append_row(out, cells + r * SCREEN_COLS, SCREEN_COLS, utf8);
    return out;
}

std::string render_rows_compact(const Cell* cells, int last, bool utf8) {
    // When no row shows anything, first passes last and the result is empty.
    int first = 0;
    last = last < SCREEN_ROWS ? last : SCREEN_ROWS - 1;
    while (first <= last && shown_width(cells + first * SCREEN_COLS) == 0) ++first;
    while (last >= first && shown_width(cells + last * SCREEN_COLS) == 0) --last;
    std::string out;
    for (int r = first; r <= last; ++r) {
        const Cell* row = cells + r * SCREEN_COLS;
        append_row(out, row, shown_width(row), utf8);
    }
    return out;
}
