// The cell store, colour strings and the CP437 conversions.
#include <gtest/gtest.h>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/headless.h"

namespace {
// Cells col..col+n-1 of a row as UTF-8.
std::string cells_text(int row, int col, int n) {
    // The cut is made on the row's bytes, one per cell, so col and n count columns; in UTF-8 a
    // frame glyph takes several bytes and would shift them.
    return cp437_to_utf8(row_bytes(row).substr(col, n));
}

class Cells : public ::testing::Test {
protected:
    // Each cell test starts from a reset screen, so text left by an earlier test can't satisfy its
    // checks.
    void SetUp() override { headless_reset(); }
};
}  // namespace

// The low four bits hold the foreground and the high four the background, with B = 1, G = 2, R =
// 4, W = 7 and 8 for a plus on either side of the letters. So "+w/br+" gives 7 + 8 = F in front
// and 5 + 8 = D behind, 0xDF.
TEST(Colour, StringsToAttributes) {
    struct {
        const char* colors;
        int attr;
    } cases[] = {
        {"+W/B", 0x1F},   {"W/B", 0x17},  {"BR/G", 0x25}, {"RB/G", 0x25}, {"rb/g", 0x25},
        {"GR/N", 0x06},   {"BG/R", 0x43}, {"N/W", 0x70},  {"+w/r", 0x4F}, {"+W/GR", 0x6F},
        {"+w/br+", 0xDF}, {"N/+W", 0xF0}, {"W+/B", 0x1F}, {"", 0x00},
    };
    for (auto& c : cases) EXPECT_EQ(color_pair_attr(c.colors), c.attr) << c.colors;
}

TEST(Colour, SettingReadsBackAndRestoresExactly) {
    set_color("+w/r,n/w");
    EXPECT_EQ(std_attr(), 0x4F);
    EXPECT_EQ(enh_attr(), 0x70);
    std::string saved = get_color();
    set_color("n/w,w/n");
    EXPECT_EQ(enh_attr(), 0x07);
    set_color(saved);
    EXPECT_EQ(get_color(), "+w/r,n/w");
    EXPECT_EQ(std_attr(), 0x4F);
    EXPECT_EQ(enh_attr(), 0x70);
    set_color("+W/B");  // no second pair: highlights black on white
    EXPECT_EQ(enh_attr(), 0x70);
}

TEST(Colour, MonochromeCanBeForced) {
    force_monochrome(true);
    EXPECT_FALSE(is_color());
    // Taken back here so that the forced state doesn't reach tests that run later in the same
    // process.
    force_monochrome(false);
}

TEST(Cp437, GlyphsRoundTrip) {
    EXPECT_EQ(cp437("╔═╗║╝═╚║ "), "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA ");
    EXPECT_EQ(cp437("►◄↑↓→←"), "\x10\x11\x18\x19\x1A\x1B");
    EXPECT_EQ(cp437("┌─┐│┘└█▀▄"), "\xDA\xC4\xBF\xB3\xD9\xC0\xDB\xDF\xDC");
    EXPECT_EQ(cp437("€"), "?");
    // Every code but 0 must survive the way to UTF-8 and back, control codes included.
    for (int c = 1; c < 256; ++c) {
        std::string one(1, static_cast<char>(c));
        EXPECT_EQ(cp437(cp437_to_utf8(one)), one) << c;
    }
    EXPECT_EQ(cp437_ascii(0xC9), '+');
    EXPECT_EQ(cp437_ascii(0xCD), '-');
    EXPECT_EQ(cp437_ascii(0xBA), '|');
    EXPECT_EQ(cp437_ascii(0x10), '>');
    EXPECT_EQ(cp437_ascii(0x19), 'v');
}

TEST_F(Cells, TextIsWrittenInTheStandardColourAndClipped) {
    set_color("+W/B");
    // Columns 76 to 79 take "abcd"; "ef" falls off the right edge.
    put_text(3, 76, "abcdef");
    EXPECT_EQ(cell_at(3, 76), (Cell{'a', 0x1F}));
    EXPECT_EQ(cell_at(3, 79), (Cell{'d', 0x1F}));
    EXPECT_EQ(cell_at(4, 0), (Cell{' ', 0x07})) << "no wrap to the next row";
    put_text(5, 2, "xy");
    EXPECT_EQ(cursor_row(), 5);
    EXPECT_EQ(cursor_col(), 4);
    set_color("N/W");
    clear_eol(3, 77);
    EXPECT_EQ(cell_at(3, 76).ch, 'a');
    EXPECT_EQ(cell_at(3, 77), (Cell{' ', 0x70}));
    EXPECT_EQ(cell_at(3, 79), (Cell{' ', 0x70}));
}

TEST_F(Cells, BoxFromFrameStringWithAndWithoutFill) {
    put_text(2, 2, "keep");
    // The eight frame characters run clockwise from the top left corner. A ninth fills the inside,
    // so "keep" survives this box and is blanked by the next.
    draw_box(1, 1, 3, 6, cp437("┌─┐│┘─└│"));
    EXPECT_EQ(cells_text(1, 0, 8), " ┌────┐ ");
    EXPECT_EQ(cells_text(2, 0, 8), " │keep│ ");
    EXPECT_EQ(cells_text(3, 0, 8), " └────┘ ");
    draw_box(1, 1, 3, 6, cp437("╔═╗║╝═╚║ "));
    EXPECT_EQ(cells_text(2, 0, 8), " ║    ║ ");
}

TEST_F(Cells, SaveRestoreUndoesAttributesAndCharacters) {
    set_color("+W/B");
    put_text(10, 10, "hello");
    ScreenBuf saved = save_rect(9, 9, 11, 16);
    // Changes the colour alone: the "e" stays, and only its attribute becomes 0x06.
    set_rect_attr(10, 10, 10, 12, 0x06);
    EXPECT_EQ(cell_at(10, 11), (Cell{'e', 0x06}));
    put_text(10, 10, "XXXXX");
    restore_rect(saved);
    EXPECT_EQ(cell_at(10, 11), (Cell{'e', 0x1F}));
    EXPECT_EQ(cells_text(10, 10, 5), "hello");
}

TEST_F(Cells, ScrollRectByOneLine) {
    put_text(0, 0, "r0z");
    put_text(1, 0, "r1");
    put_text(2, 0, "r2");
    // A positive count moves rows up and blanks the bottom one; a negative count moves them down
    // and blanks the top.
    scroll_rect(0, 0, 2, 1, 1);
    EXPECT_EQ(cells_text(0, 0, 2), "r1");
    EXPECT_EQ(cells_text(1, 0, 2), "r2");
    EXPECT_EQ(cells_text(2, 0, 2), "  ");
    scroll_rect(0, 0, 2, 1, -1);
    EXPECT_EQ(cells_text(0, 0, 2), "  ");
    EXPECT_EQ(cells_text(1, 0, 2), "r1");
    EXPECT_EQ(cell_at(0, 2).ch, 'z') << "columns outside the rectangle stay";
}
