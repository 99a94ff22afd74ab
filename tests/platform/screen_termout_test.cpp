// Terminal output of the cell store: diff, colours, glyphs.
#include <gtest/gtest.h>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/termout.h"

TEST(TermOut, SgrSwapsRedAndBlueAndUsesBrightBackgrounds) {
    EXPECT_EQ(sgr_for(0x1F), "\x1b[97;44m");   // bright white on blue
    EXPECT_EQ(sgr_for(0x4F), "\x1b[97;41m");   // bright white on red
    EXPECT_EQ(sgr_for(0x06), "\x1b[33;40m");   // brown on black
    EXPECT_EQ(sgr_for(0x70), "\x1b[30;47m");   // black on white
    EXPECT_EQ(sgr_for(0xF0), "\x1b[30;107m");  // bright background, never blink
    EXPECT_EQ(sgr_for(0x39), "\x1b[94;46m");   // bright blue on cyan
}

TEST(TermOut, FirstFlushSendsAllThenOnlyChanges) {
    headless_reset();
    set_color("+W/B");
    clear_screen();
    TermGrid term;
    std::string out;
    render_diff(screen_cells(), term, true, out);
    EXPECT_EQ(out.rfind("\x1b[1;1H\x1b[97;44m", 0), 0u);
    size_t escapes = 0;
    for (size_t p = out.find('\x1b'); p != std::string::npos; p = out.find('\x1b', p + 1))
        ++escapes;
    EXPECT_EQ(escapes, 26u) << "one colour, and one move per row (no autowrap)";

    out.clear();
    render_diff(screen_cells(), term, true, out);
    EXPECT_EQ(out, "") << "nothing changed, nothing sent";

    put_text(3, 10, "ab");
    put_text(3, 13, "c");
    set_color("N/W");
    put_text(3, 14, "d");
    put_text(24, 79, cp437("╝"));
    out.clear();
    render_diff(screen_cells(), term, true, out);
    EXPECT_EQ(out, "\x1b[4;11Hab\x1b[4;14Hc\x1b[30;47md\x1b[25;80H╝");
}

TEST(TermOut, AsciiFallbackForBoxesAndArrows) {
    headless_reset();
    draw_box(0, 0, 2, 3, cp437("╔═╗║╝═╚║ "));
    put_char(1, 1, 16);
    put_char(1, 2, 25);
    std::string rows = render_rows(screen_cells(), 2, false);
    EXPECT_NE(rows.find("+--+"), std::string::npos);
    EXPECT_NE(rows.find("|>v|"), std::string::npos);
    EXPECT_EQ(rows.find("\xe2"), std::string::npos) << "no UTF-8 bytes";
}

TEST(TermOut, ControlCodesGoOutAsGlyphs) {
    headless_reset();
    for (int c = 0; c < 32; ++c) put_char(0, c, static_cast<uint8_t>(c));
    std::string out = render_rows(screen_cells(), 0, true);
    for (char c = 1; c < 32; ++c) {
        if (c != '\r' && c != '\n' && c != 0x1b) {
            EXPECT_EQ(out.find(c), std::string::npos) << int(c);
        }
    }
    EXPECT_EQ(out.find('\x1b', 0), 0u);
    EXPECT_NE(out.find("►◄↕‼¶§▬↨↑↓→←"), std::string::npos);
}

TEST(TermOut, LastScreenRowsEndWithAResetAndNewLine) {
    headless_reset();
    set_color("+W/GR");
    put_text(0, 0, "x");
    std::string out = render_rows(screen_cells(), 1, true);
    EXPECT_EQ(out.rfind("\x1b[97;43mx", 0), 0u);
    EXPECT_EQ(out.substr(out.size() - 6), "\x1b[0m\r\n");
    size_t first_end = out.find("\r\n");
    EXPECT_NE(out.find("\r\n", first_end + 2), std::string::npos) << "two rows";
}

namespace {
// The text lines of rendered rows, colour codes taken out.
std::vector<std::string> plain_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\x1b') {
            i = out.find('m', i);
        } else if (out.compare(i, 2, "\r\n") == 0) {
            lines.push_back(line);
            line.clear();
            ++i;
        } else {
            line += out[i];
        }
    }
    return lines;
}
}  // namespace

// A terminal smaller than the screen gets the part that shows: a box on a
// blank screen (the farewell) comes out as its own rows, each no wider than
// its last visible cell; a row that fills the screen's width stays whole.
TEST(TermOut, CompactLastScreenForASmallTerminal) {
    headless_reset();
    set_color("+W/GR");
    draw_box(8, 25, 14, 53, cp437("╔═╗║╝═╚║ "));
    put_text(11, 35, "MRT PRINT");
    set_rect_attr(9, 54, 15, 55, 0x08);  // a shadow: blanks, black background
    set_color("W/N");
    std::vector<std::string> lines = plain_lines(render_rows_compact(screen_cells(), 22, true));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(
        lines[0], std::string(25, ' ') + "╔" + [] {
            std::string s;
            for (int i = 0; i < 27; ++i) s += "═";
            return s;
        }() + "╗");
    EXPECT_NE(lines[3].find("MRT PRINT"), std::string::npos);
    EXPECT_EQ(lines[6].rfind(std::string(25, ' ') + "╚", 0), 0u);

    // Coloured blanks show; a full row is not cut.
    set_color("W/B");
    clear_eol(0, 0);
    set_color("W/N");
    put_text(24, 79, "z");
    lines = plain_lines(render_rows_compact(screen_cells(), 24, true));
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], std::string(80, ' '));
    EXPECT_EQ(lines[24], std::string(79, ' ') + "z");
    EXPECT_EQ(lines[1], "") << "a blank row between stays, as an empty line";
}
