// The pop-up message box: geometry, modes and what it leaves behind.
#include <gtest/gtest.h>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "screen/patbox.h"

namespace {
// Draws message boxes through PATBOX on a headless screen of 25 rows by 80 columns, then reads
// back cells, colours and unread keys. The fixture first fills the screen with dots in bright
// white on blue, so that a box and its shadow stand out from untouched cells. When a test scripts
// keys, the call can finish and its answer be checked. When the box waits and no key is scripted,
// KeyScriptExhausted cuts the call short and leaves the box standing to be looked at.
class Patbox : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        set_color("+W/B");
        clear_screen();
        for (int r = 0; r < 25; ++r) put_text(r, 0, std::string(80, '.'));
    }
    std::string cells(int row, int col, int n) {
        return cp437_to_utf8(row_bytes(row).substr(col, n));
    }
    std::string screen() {
        std::string s;
        // The 2000 cells are 25 rows of 80. The comma joins both appends into one statement, so
        // the loop covers character and attribute alike.
        for (int i = 0; i < 2000; ++i)
            s += static_cast<char>(screen_cells()[i].ch),
                s += static_cast<char>(screen_cells()[i].attr);
        return s;
    }
};
}  // namespace

TEST_F(Patbox, ZipListExampleGeometry) {
    // Looks at the box while it waits: the script ends during the wait.
    EXPECT_THROW(PATBOX(" ", "No zips available.", "Process a file with Zips On (F8)"),
                 KeyScriptExhausted);
    // The longest text has 32 characters and the box adds 6, which gives 38 columns, 21 to 58.
    EXPECT_EQ(cells(9, 21, 38), "┌────────────────────────────────────┐");
    EXPECT_EQ(cell_at(9, 20).ch, '.');
    EXPECT_EQ(cells(11, 30, 18), "No zips available.");
    EXPECT_EQ(cells(12, 23, 32), "Process a file with Zips On (F8)");
    EXPECT_EQ(cells(14, 32, 15), "< press a key >");
    EXPECT_EQ(cells(14, 21, 1), "└");
    EXPECT_EQ(cells(14, 58, 1), "┘");
    EXPECT_EQ(cell_at(10, 22).attr, 0x4F) << "bright white on red";
    // Shadow: rows 10-14, columns 59-60, and row 15, columns 23-60.
    EXPECT_EQ(cell_at(10, 59), (Cell{'.', 0x06}));
    EXPECT_EQ(cell_at(14, 60).attr, 0x06);
    // The shadow begins one row below and two columns to the right of the box's top left corner,
    // so row 9 and column 22 keep the blue background.
    EXPECT_EQ(cell_at(9, 59).attr, 0x1F);
    EXPECT_EQ(cell_at(15, 23).attr, 0x06);
    EXPECT_EQ(cell_at(15, 22).attr, 0x1F);
    EXPECT_EQ(cell_at(15, 61).attr, 0x1F);
}

TEST_F(Patbox, PlainModeRestoresScreenAndColourAndKeepsTheKey) {
    const std::string before = screen();
    set_color("+W/B,N/W");
    script_keys({'q'});
    EXPECT_FALSE(PATBOX("Hello"));
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(get_color(), "+W/B,N/W");
    EXPECT_EQ(last_key(), 'q');
}

TEST_F(Patbox, HalvesAreTruncated) {
    EXPECT_THROW(PATBOX("abcde"), KeyScriptExhausted);
    // W 15, H 4: top 10, left 29.5 -> box columns 29-49, rows 10-13.
    EXPECT_EQ(cells(10, 29, 1), "┌");
    EXPECT_EQ(cells(10, 49, 1), "┐");
    EXPECT_EQ(cells(11, 37, 5), "abcde");
    EXPECT_EQ(cells(13, 32, 15), "< press a key >");
    EXPECT_EQ(cells(13, 29, 1), "└");
}

TEST_F(Patbox, ShortLinesGiveTheMinimumWidth) {
    EXPECT_THROW(PATBOX("ab"), KeyScriptExhausted);
    // The width never falls below 15, the length of the key prompt; with 6 added the frame is 21
    // wide, as for "abcde".
    EXPECT_EQ(cells(10, 29, 21), "┌───────────────────┐");
}

TEST_F(Patbox, AskModeAnswers) {
    // Both prompts begin with a blank, so a space picks Yes and the letters match neither.
    struct {
        const char* what;
        std::vector<int> keys;
        bool yes;
    } cases[] = {
        {"Enter on Yes", {ENTER}, true},
        {"Down Enter", {DOWN, ENTER}, false},
        {"Esc", {ESC}, false},
        {"Space chooses the first prompt starting with a blank", {' '}, true},
        {"Y and N do nothing", {'Y', 'N', 'y', DOWN, ENTER}, false},
    };
    for (auto& c : cases) {
        const std::string before = screen();
        script_keys(c.keys);
        EXPECT_EQ(PATBOX("Really?", "ASK"), c.yes) << c.what;
        // A key left over would mean that the box closed before the script was through.
        EXPECT_EQ(script_left(), 0u) << c.what;
        EXPECT_EQ(screen(), before) << c.what;
    }
}

TEST_F(Patbox, AskModeLayout) {
    EXPECT_THROW(PATBOX("Really?", "ASK"), KeyScriptExhausted);
    // n 1, W 15, H 5: top 9.5, left 29.5, right 49.5; prompts at column 37.
    EXPECT_EQ(cells(9, 29, 1), "┌");
    EXPECT_EQ(cells(13, 29, 1), "└");
    EXPECT_EQ(cells(11, 37, 5), " Yes ");
    EXPECT_EQ(cell_at(11, 37).attr, 0x70) << "highlighted prompt black on white";
    EXPECT_EQ(cells(12, 37, 5), " No  ");
    EXPECT_EQ(cell_at(12, 37).attr, 0x4F);
}

TEST_F(Patbox, MsgModeStaysWithItsColours) {
    // No key is scripted, so a wait here would throw instead of returning false.
    EXPECT_FALSE(PATBOX("Working", "MSG"));
    EXPECT_EQ(script_left(), 0u);
    // n 1, H 3: top 10.5 -> rows 10-12.
    EXPECT_EQ(cells(10, 29, 1), "┌");
    EXPECT_EQ(cells(12, 29, 1), "└");
    EXPECT_EQ(cells(11, 36, 7), "Working");
    EXPECT_EQ(get_color(), "+w/r,n/w");
}

TEST_F(Patbox, LowerCaseKeywordIsAText) {
    script_keys({ENTER});
    // In ASK mode Enter on the first prompt gives true, so false shows that the lower-case word
    // did not switch the mode.
    EXPECT_FALSE(PATBOX("Really?", "ask"));
    EXPECT_EQ(script_left(), 0u);
}

TEST_F(Patbox, KeywordEndsTheTexts) {
    EXPECT_FALSE(PATBOX("one", "MSG", "ignored", "ASK"));
    EXPECT_EQ(cells(11, 38, 3), "one");
    // Were it counted as a second text, it would stand on row 12, just below "one".
    EXPECT_EQ(row_text(12).find("ignored"), std::string::npos);
}

TEST_F(Patbox, MonochromeColours) {
    force_monochrome(true);
    EXPECT_THROW(PATBOX("Really?", "ASK"), KeyScriptExhausted);
    EXPECT_EQ(cell_at(10, 31).attr, 0x70);
    EXPECT_EQ(cell_at(11, 37).attr, 0x07) << "highlighted prompt white on black";
    // The setting would otherwise outlive the checks; a failed EXPECT does not stop the test, so
    // this line is still reached.
    force_monochrome(false);
}

TEST_F(Patbox, WideTextsLoseTheShadow) {
    EXPECT_FALSE(PATBOX(std::string(72, 'w'), "MSG"));
    // left 1, right 78: the right shadow would reach column 80.
    EXPECT_EQ(cells(10, 1, 1), "┌");
    EXPECT_EQ(cells(10, 78, 1), "┐");
    // Neither shadow is drawn: column 79 is still on the screen and row 13 lies just below the
    // box, yet both keep their attribute.
    EXPECT_EQ(cell_at(11, 79).attr, 0x1F);
    EXPECT_EQ(cell_at(13, 5).attr, 0x1F);
}
