// Turning the cell store into terminal output bytes. Pure functions over two
// grids: the cells the program wrote and what the terminal last received.
#pragma once
#include <cstdint>
#include <string>

#include "platform/cells.h"

// SGR sequence for a PC attribute: foreground 30-37/90-97, background
// 40-47/100-107 (bit 7 = bright background, never blink). PC order has
// blue = 1 and red = 4, ANSI the other way round, so bits 0 and 2 swap.
std::string sgr_for(uint8_t attr);

// What the terminal holds: its grid, the attribute last sent (-1 unknown)
// and where its cursor stands (-1 unknown).
struct TermGrid {
    Cell cells[SCREEN_ROWS * SCREEN_COLS];
    int attr = -1;
    int row = -1, col = -1;
    bool valid = false;  // false: nothing known, send every cell
};

// Appends to out what brings the terminal from term to want: only the cells
// that differ, a cursor move where a run of changed cells breaks, SGR only
// when the colour changes; glyphs as UTF-8 or ASCII stand-ins. Updates term.
void render_diff(const Cell* want, TermGrid& term, bool utf8, std::string& out);

// The rows 0..last of the screen as plain lines for the normal screen at the
// end: colours, glyphs, a colour reset and CR LF after each row.
std::string render_rows(const Cell* cells, int last, bool utf8);
// The same for a terminal smaller than the screen: blank rows above and below
// what the screen shows are left out and each row ends at its last cell that
// shows anything, so that a box on a blank screen (the farewell) fits whole;
// a row still wider than the terminal wraps there, and none of it is lost.
std::string render_rows_compact(const Cell* cells, int last, bool utf8);
