// The 80 x 25 cell store: what the program writes to the screen. Each cell
// holds a code page 437 character code and a PC attribute byte
// (bits 0-3 foreground, 4-6 background, 7 bright background).
//
// Every text passed here is a CP437 byte string; write literals with the
// screen's glyphs through cp437() ("platform/cp437.h"). Writes are clipped at
// the screen edges (no wrap). Nothing here touches the terminal: the terminal
// backend shows the store on flush_screen() ("platform/terminal.h").
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// A saved rectangle of cells (rows top..bottom, columns left..right).
struct ScreenBuf {
    int top = 0, left = 0, bottom = -1, right = -1;
    std::vector<Cell> cells;
};

// Writes text at (row, col) in the current standard colour; the cursor is
// left just after the text.
void put_text(int row, int col, std::string_view text);
// The same in a given attribute (menus and fields use the enhanced colour).
void put_text_attr(int row, int col, std::string_view text, uint8_t attr);
// One character code at (row, col) in the current standard colour.
void put_char(int row, int col, uint8_t ch);
// Clears from (row, col) to the end of the row in the standard colour.
void clear_eol(int row, int col);
// Clears the whole screen in the standard colour; cursor to (0, 0).
void clear_screen();

// Draws a box with a frame string of 8 or 9 CP437 characters: top-left,
// top, top-right, right, bottom-right, bottom, bottom-left, left, and an
// optional fill that overwrites the whole interior. Standard colour.
void draw_box(int top, int left, int bottom, int right, std::string_view frame);

// Saves the cells (characters and attributes) of a rectangle, corners
// included; restore_rect puts them back at the same place.
ScreenBuf save_rect(int top, int left, int bottom, int right);
void restore_rect(const ScreenBuf& buf);
// Sets the attribute of every cell of the rectangle; characters stay.
void set_rect_attr(int top, int left, int bottom, int right, uint8_t attr);
// Scrolls the rectangle by one line: up > 0 moves the rows up (the bottom row
// is blanked), otherwise down (the top row is blanked). Standard colour.
void scroll_rect(int top, int left, int bottom, int right, int up);

// Reading the store back (tests, and the terminal's flush).
Cell cell_at(int row, int col);
std::string row_text(int row);   // the row's glyphs as UTF-8
std::string row_bytes(int row);  // the row's CP437 codes
const Cell* screen_cells();      // SCREEN_ROWS * SCREEN_COLS cells

// Text cursor: visibility and position.
void cursor_show(bool visible);
bool cursor_visible();
void cursor_to(int row, int col);
int cursor_row();
int cursor_col();

// Resets the store to blanks in attribute 7, cursor visible at (0, 0).
void cells_reset();
