/*
 * Draws the boxes and messages of a run at fixed screen positions. Each box goes through
 * framed_box, which paints in the colour set before the call. The question boxes draw only frame
 * and wording and hand their choices back as prompts for the caller to use.
 */
#include "engine/run_screens.h"

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/stdstreams.h"
#include "screen/chgattr.h"
#include "screen/frames.h"

namespace {

struct BoxText {
    int row, col;
    const char* text;  // UTF-8 with the screen's glyphs
};

// A framed box with its drop shadow and texts, in the current colour.
void framed_box(int frame, int top, int left, int bottom, int right,
                const std::vector<BoxText>& texts) {
    draw_box(top, left, bottom, right, PBXFRAME(frame));
    draw_shadow(top, left, bottom, right);
    for (const BoxText& t : texts) put_text(t.row, t.col, cp437(t.text));
}

// Only converts the texts to CP437; nothing is drawn here.
std::vector<Prompt> prompts(const std::vector<BoxText>& texts) {
    std::vector<Prompt> out;
    for (const BoxText& t : texts) out.push_back({t.row, t.col, cp437(t.text)});
    return out;
}

}  // namespace

std::vector<Prompt> width_box() {
    set_color("+W/GR");
    // Rows 9 to 11 stay free for the prompts, each 17 characters wide so that they cover the same
    // columns.
    framed_box(1, 5, 28, 14, 52,
               {{6, 30, " Is your printer set  "},
                {7, 30, " for 132 or 160 cpi?  "},
                {13, 30, " ↑↓ choice, press <>  "}});
    return prompts({{9, 32, "  132/Condensed  "},
                    {10, 32, " 160/Tiny Print  "},
                    {11, 32, "      Quit       "}});
}

std::vector<Prompt> pause_box() {
    set_color("+w/br+");
    framed_box(1, 5, 28, 14, 52,
               {{6, 30, "  Pause after each    "},
                {7, 30, "screen full of names? "},
                {13, 30, " ↑↓ choice, press <> "}});
    return prompts({{9, 32, "   Continuous    "},
                    {10, 32, " Pause each one  "},
                    {11, 32, "      Quit       "}});
}

void not_ready_box() {
    set_color("+w/r");
    framed_box(1, 5, 28, 13, 52,
               {{7, 30, " Printer not ready... "},
                {9, 30, " Fix it and press a   "},
                {10, 30, " key to continue, or  "},
                {11, 30, " Press ESC to cancel  "}});
}

void work_box(const std::string& first) {
    set_color("+w/g");
    framed_box(2, 10, 35, 16, 63,
               {{13, 36, "  Large files take longer  "}, {14, 36, "    One moment please.     "}});
    // Columns 36 to 62 lie inside the frame, so `first` has room for 27 characters; it is not cut
    // or converted to CP437.
    put_text(12, 36, first);
}

void progress_box() {
    // CALCDONE and put_share write their numbers at row 9, column 40 and row 8, column 41, so
    // these labels and those positions must move together.
    framed_box(1, 5, 28, 13, 52,
               {{7, 30, " Processing...     "},
                {8, 30, " Complete      %"},
                {9, 30, " Records      "},
                {11, 30, " Press ESC to cancel"}});
}

void abort_line() {
    put_text(24, 4, std::string(74, char(0xCD)));  // CP437 double horizontal bar
    // Drawn after the bar, since it replaces columns 39 to 60 of it.
    put_text(24, 39, "< Press ESC to abort >");
}

namespace {
// The first two entries must stay in front: no_indi_to_stderr picks them by index.
const char* const NO_INDI_LINES[] = {
    "Problem reading the source file.",
    "Can not locate an \"INDI\" line to begin processing.",
    "For example, the beginning of the .GED file should look like this:",
    "",
    "0 HEAD                  ",
    "1 SOUR SSDF            ",
    "1 DEST DISKETTE       ",
    "0 @I1@ INDI          ",
    "1 NAME A/CLEMENS/   ",
    "1 BIRT             ",
    "2 DATE 20 JUL 1906",
    "",
    "Never found that beginning \"INDI\", try again...",
};
}  // namespace

void no_indi_screen() {
    clear_screen();
    int row = 1;
    // The 13 entries fill rows 1 to 13, which leaves the cursor on row 14.
    for (const char* line : NO_INDI_LINES) put_text(row++, 0, line);
    cursor_to(row, 0);  // the closing line break
}

void no_indi_to_stderr() {
    err_line(NO_INDI_LINES[0]);
    err_line(NO_INDI_LINES[1]);
}
