// The 80 x 25 cell store: what the program writes to the screen. Each cell
// holds a code page 437 character code and a PC attribute byte
// (bits 0-3 foreground, 4-6 background, 7 bright background).
#pragma once
#include <cstdint>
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
