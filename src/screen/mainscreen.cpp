/*
 * Paints the fixed parts of the main screen and the mask line on its bottom edge. MAIN1 draws the
 * frame and both inner boxes, so it has to run before MAINSCRN, which fills the right-hand box,
 * and draw_mask_line, which overwrites part of the bottom edge. Those two set no colour and write
 * in the current one.
 */
#include "screen/mainscreen.h"

#include "core/state.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "screen/centerit.h"
#include "screen/frames.h"

namespace {
std::string repeat(const char* glyph, int n) {
    std::string one = cp437(glyph), out;
    for (int i = 0; i < n; ++i) out += one;
    return out;
}

// Screen row and text; the rows left out (9, 15, 19) stay blank between the paragraphs.
const char* const HELP[][2] = {
    {"5", "MRT PRINT was developed to read a .GED file"},
    {"6", "\"down-loaded\" from your local Family History"},
    {"7", "Center's Social Security Death Index program"},
    {"8", "and print it out in an easy-to-read format."},
    {"10", "The program will also allow simultaneous"},
    {"11", "creation of an ascii text file (with optional"},
    {"12", "delimiter) or a \"standard\" .dbf file.  Using"},
    {"13", "the cursor keys, hi-lite the file to be "},
    {"14", "processed and press > or ENTER."},
    {"16", "You will then be prompted for various output"},
    {"17", "options.  Please read the accompaning"},
    {"18", "RERAZORU.NFO text file for more information."},
    {"20", "Press ESC, <, or select <quit> to quit the"},
    {"21", "program and return you to the DOS prompt."},
};
}  // namespace

void MAIN1() {
    set_color("+W/B");
    draw_box(0, 0, 24, 79, cp437("╔═╗║╝═╚║ "));
    put_text(2, 0, cp437("╠"));
    put_text(2, 79, cp437("╣"));
    CENTERIT(1, "MRT PRINT - SSDI GEDCOM Utilities", 0);
    put_text(1, 3, "(F7) ZipList");
    put_text(2, 1, repeat("═", 78));
    draw_box(4, 3, 22, 20, PBXFRAME(1));
    draw_box(3, 23, 23, 76, PBXFRAME(1));
    put_text(22, 6, "<DEL active>");
    G.OLDCOLOR = get_color();
}

void MAINSCRN() {
    draw_box(4, 24, 22, 75, std::string(9, ' '));
    for (const auto& line : HELP) put_text(std::stoi(line[0]), 27, line[1]);
    // The column follows from the text's start: ">" is character 20 of its line, counted from 0,
    // so 27 + 20 = 47. Rewording row 14 or 20 moves these glyphs.
    put_char(14, 47, 26);  // right-arrow glyph over the ">"
    put_char(20, 38, 27);  // left-arrow glyph over the "<"
}

void draw_mask_line() {
    // Redrawing the rule first wipes what a longer mask left behind.
    put_text(24, 4, repeat("═", 74));
    put_text(24, 5, "< F5 = " + G.MASKTOUSE + " >");
}
