/*
 * Keeps the screen as an array of character and attribute pairs, together with a text cursor.
 * Drawing calls take their attribute from std_attr() at the time of the call, so the colour must
 * be set before drawing. Rectangle calls first cut their area to the screen with clip(), while
 * text and box edges do their own bounds checks. Later writes replace earlier ones, which is why a
 * popup saves the cells beneath it with save_rect and puts them back with restore_rect.
 */
#include "platform/cells.h"

#include <algorithm>

#include "platform/colour.h"
#include "platform/cp437.h"

namespace {
Cell g_cells[SCREEN_ROWS][SCREEN_COLS];
bool g_cursor_visible = true;
int g_cursor_row = 0;
int g_cursor_col = 0;

bool on_screen(int row, int col) {
    return row >= 0 && row < SCREEN_ROWS && col >= 0 && col < SCREEN_COLS;
}

// Clips a rectangle to the screen; false when nothing of it is left.
bool clip(int& top, int& left, int& bottom, int& right) {
    // Changes the caller's variables, so the loops that follow can index g_cells directly. A
    // rectangle given with bottom above top is refused as well.
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, SCREEN_ROWS - 1);
    right = std::min(right, SCREEN_COLS - 1);
    return top <= bottom && left <= right;
}

void fill_rect(int top, int left, int bottom, int right, uint8_t ch, uint8_t attr) {
    if (!clip(top, left, bottom, right)) return;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) g_cells[r][c] = Cell{ch, attr};
}
}  // namespace

void put_text_attr(int row, int col, std::string_view text, uint8_t attr) {
    if (row >= 0 && row < SCREEN_ROWS) {
        // The part of the text that lies on the screen, written in one run.
        long first = std::max(0L, -long(col));
        // first and last index the text, not the screen. "HELLO" at column -3 gives 3 and 5, so
        // "LO" lands in columns 0 and 1; at column 78 they are 0 and 2, so only "HE" is written.
        long last = std::min(long(text.size()), long(SCREEN_COLS) - col);
        Cell* out = g_cells[row];
        for (long i = first; i < last; ++i)
            out[col + i] = Cell{static_cast<uint8_t>(text[size_t(i)]), attr};
    }
    g_cursor_row = row;
    // Text that fills the row leaves the cursor on its last cell: ten characters at column 70 give
    // 79, not 80.
    g_cursor_col = std::min(col + static_cast<int>(text.size()), SCREEN_COLS - 1);
}

void put_text(int row, int col, std::string_view text) {
    put_text_attr(row, col, text, std_attr());
}

void put_char(int row, int col, uint8_t ch) {
    char c = static_cast<char>(ch);
    put_text(row, col, std::string_view(&c, 1));
}

void clear_eol(int row, int col) {
    fill_rect(row, col, row, SCREEN_COLS - 1, ' ', std_attr());
    cursor_to(row, col);
}

void clear_screen() {
    fill_rect(0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1, ' ', std_attr());
    cursor_to(0, 0);
}

void draw_box(int top, int left, int bottom, int right, std::string_view frame) {
    // A frame that is too short draws nothing and leaves the cursor alone; the indexes below need
    // eight characters.
    if (frame.size() < 8) return;
    uint8_t a = std_attr();
    // Tests each cell by itself, so a box partly off the screen still shows the edges that are on
    // it.
    auto at = [&](int r, int c, char ch) {
        if (on_screen(r, c)) g_cells[r][c] = Cell{static_cast<uint8_t>(ch), a};
    };
    for (int c = left + 1; c < right; ++c) {
        at(top, c, frame[1]);
        at(bottom, c, frame[5]);
    }
    for (int r = top + 1; r < bottom; ++r) {
        at(r, left, frame[7]);
        at(r, right, frame[3]);
    }
    at(top, left, frame[0]);
    at(top, right, frame[2]);
    at(bottom, right, frame[4]);
    at(bottom, left, frame[6]);
    // With eight characters the old interior stays visible. A box too small to have an interior
    // gives fill_rect an inverted rectangle, which clip() refuses.
    if (frame.size() >= 9)
        fill_rect(top + 1, left + 1, bottom - 1, right - 1, static_cast<uint8_t>(frame[8]), a);
    cursor_to(top + 1, left + 1);
}

ScreenBuf save_rect(int top, int left, int bottom, int right) {
    ScreenBuf buf;
    // The empty buffer returned here has bottom -1, so restoring it does nothing.
    if (!clip(top, left, bottom, right)) return buf;
    // The clipped corners are stored, not the requested ones, because restore_rect indexes g_cells
    // with them unchecked.
    buf.top = top;
    buf.left = left;
    buf.bottom = bottom;
    buf.right = right;
    buf.cells.reserve(static_cast<size_t>((bottom - top + 1) * (right - left + 1)));
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) buf.cells.push_back(g_cells[r][c]);
    return buf;
}

// Reads the cells in the order save_rect stored them, row by row from the left. The cursor is not
// restored.
void restore_rect(const ScreenBuf& buf) {
    size_t i = 0;
    for (int r = buf.top; r <= buf.bottom; ++r)
        for (int c = buf.left; c <= buf.right && i < buf.cells.size(); ++c)
            g_cells[r][c] = buf.cells[i++];
}

void set_rect_attr(int top, int left, int bottom, int right, uint8_t attr) {
    if (!clip(top, left, bottom, right)) return;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) g_cells[r][c].attr = attr;
}

void scroll_rect(int top, int left, int bottom, int right, int up) {
    if (!clip(top, left, bottom, right)) return;
    int width = right - left + 1;
    if (up > 0) {
        // Runs from the top down so that each row is copied before it is overwritten; the other
        // direction needs the reverse order. A rectangle of one row is simply blanked.
        for (int r = top; r < bottom; ++r)
            std::copy_n(&g_cells[r + 1][left], width, &g_cells[r][left]);
        fill_rect(bottom, left, bottom, right, ' ', std_attr());
    } else {
        for (int r = bottom; r > top; --r)
            std::copy_n(&g_cells[r - 1][left], width, &g_cells[r][left]);
        fill_rect(top, left, top, right, ' ', std_attr());
    }
}

// Off the screen the result is a default cell, a blank in attribute 7.
Cell cell_at(int row, int col) { return on_screen(row, col) ? g_cells[row][col] : Cell{}; }

std::string row_bytes(int row) {
    std::string s;
    if (row < 0 || row >= SCREEN_ROWS) return s;
    for (const Cell& c : g_cells[row]) s += static_cast<char>(c.ch);
    return s;
}

std::string row_text(int row) { return cp437_to_utf8(row_bytes(row)); }

// The rows lie one after another, so cell (r, c) is at index r * SCREEN_COLS + c.
const Cell* screen_cells() { return &g_cells[0][0]; }

void cursor_show(bool visible) { g_cursor_visible = visible; }
bool cursor_visible() { return g_cursor_visible; }
void cursor_to(int row, int col) {
    g_cursor_row = std::clamp(row, 0, SCREEN_ROWS - 1);
    g_cursor_col = std::clamp(col, 0, SCREEN_COLS - 1);
}
int cursor_row() { return g_cursor_row; }
int cursor_col() { return g_cursor_col; }

// The colour setting is kept elsewhere and is not reset here.
void cells_reset() {
    for (auto& row : g_cells)
        for (Cell& c : row) c = Cell{};
    g_cursor_visible = true;
    g_cursor_row = g_cursor_col = 0;
}
