/*
 * Draws the zip update's progress box and refreshes parts of it. draw_zip_box comes first, since
 * it paints the frame and labels; the smaller functions then overwrite just their own fields. The
 * previous count and the lines to verify are written only by the full drawing. Values are shown as
 * passed, with no sums made here, and the current colour is used throughout.
 */
#include "zip/zipbox.h"

#include <string>

#include "engine/numtext.h"
#include "platform/cells.h"
#include "platform/cp437.h"
#include "screen/frames.h"

namespace {
constexpr int COUNT_WIDTH = 10;  // every count is right-aligned in 10 columns
constexpr int LINE_COUNT_END = 60;
constexpr int ZIP_COUNT_END = 72;
constexpr int ADDED_ROW = 19, ADDED_COL = 25, ADDED_WIDTH = 49;

void put_count(int row, int last_col, long value) {
    // The first column is derived from the last: 72 - 10 + 1 = 63, so the count fills columns
    // 63-72, exactly under or over the rules drawn at 63.
    put_text(row, last_col - COUNT_WIDTH + 1, num_text(value, COUNT_WIDTH));
}

// A label followed by blanks up to the column where its count ends.
void put_label(int row, int col, const char* text, int last_col) {
    std::string s = text;
    // The padding also covers the count's own columns, so a label must be written before its
    // count, as draw_zip_box does.
    s.resize(size_t(last_col - col + 1), ' ');
    put_text(row, col, s);
}

std::string repeat(const char* glyph, int n) {
    std::string one = cp437(glyph), out;
    for (int i = 0; i < n; ++i) out += one;
    return out;
}
}  // namespace

void draw_zip_box(const ZipCounts& c) {
    draw_box(3, 23, 23, 76, PBXFRAME(1));
    put_text(4, 42, "MRT Zip Update");
    put_text(5, 23, cp437("├") + repeat("─", 52) + cp437("┤"));
    put_text(7, 30, "Previous Zip Count:");
    put_label(9, 26, "MRT entries to verfify:", LINE_COUNT_END);
    put_label(10, 31, "Entries processed:", LINE_COUNT_END);
    put_text(11, 51, repeat("─", 10));
    put_label(12, 30, "Entries to process:", LINE_COUNT_END);
    put_label(14, 38, "Zips added:", ZIP_COUNT_END);
    put_text(15, 63, repeat("─", 10));
    put_label(16, 35, "New Zip Count:", ZIP_COUNT_END);
    put_text(17, 63, repeat("═", 10));
    put_text(19, 44, "...none...");
    put_text(20, 44, "Zip  Added");
    put_text(21, 39, "(Press ESC to cancel)");
    put_count(7, ZIP_COUNT_END, c.CURRZCTR);
    put_count(9, LINE_COUNT_END, c.ZTOVERIFY);
    draw_line_counts(c);
    draw_zip_counts(c);
}

void draw_line_counts(const ZipCounts& c) {
    put_count(10, LINE_COUNT_END, c.ENTRYPROC);
    put_count(12, LINE_COUNT_END, c.ENTRY2PROC);
}

void draw_zip_counts(const ZipCounts& c) {
    put_count(14, ZIP_COUNT_END, c.ZIPADD);
    put_count(16, ZIP_COUNT_END, c.NEWZCTR);
}

void show_added_locality(std::string_view desc) {
    std::string shown(desc.substr(0, ADDED_WIDTH));
    // Padding to the full 49 columns (25-73) erases a longer name shown before, and the first call
    // also wipes "...none...".
    shown.resize(ADDED_WIDTH, ' ');
    put_text(ADDED_ROW, ADDED_COL, shown);
}
