// The shell: main screen, start-up, main loop and farewell (headless).
#include <gtest/gtest.h>

#include "app/shell.h"
#include "core/state.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/field.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "screen/mainscreen.h"

namespace {
// The main screen with the mask line, before the file list and the zip
// indicator are drawn into it.
const char* const MAIN_SCREEN[25] = {
    "╔══════════════════════════════════════════════════════════════════════════════╗",
    "║  (F7) ZipList        MRT PRINT - SSDI GEDCOM Utilities                       ║",
    "╠══════════════════════════════════════════════════════════════════════════════╣",
    "║                      ┌────────────────────────────────────────────────────┐  ║",
    "║  ┌────────────────┐  │                                                    │  ║",
    "║  │                │  │   MRT PRINT was developed to read a .GED file      │  ║",
    "║  │                │  │   \"down-loaded\" from your local Family History     │  ║",
    "║  │                │  │   Center's Social Security Death Index program     │  ║",
    "║  │                │  │   and print it out in an easy-to-read format.      │  ║",
    "║  │                │  │                                                    │  ║",
    "║  │                │  │   The program will also allow simultaneous         │  ║",
    "║  │                │  │   creation of an ascii text file (with optional    │  ║",
    "║  │                │  │   delimiter) or a \"standard\" .dbf file.  Using     │  ║",
    "║  │                │  │   the cursor keys, hi-lite the file to be          │  ║",
    "║  │                │  │   processed and press → or ENTER.                  │  ║",
    "║  │                │  │                                                    │  ║",
    "║  │                │  │   You will then be prompted for various output     │  ║",
    "║  │                │  │   options.  Please read the accompaning            │  ║",
    "║  │                │  │   RERAZORU.NFO text file for more information.     │  ║",
    "║  │                │  │                                                    │  ║",
    "║  │                │  │   Press ESC, ←, or select <quit> to quit the       │  ║",
    "║  │                │  │   program and return you to the DOS prompt.        │  ║",
    "║  └──<DEL active>──┘  │                                                    │  ║",
    "║                      └────────────────────────────────────────────────────┘  ║",
    "╚════< F5 = *.GED >════════════════════════════════════════════════════════════╝"};

// The headless screen, the key script and G are global, so both are reset before each test;
// otherwise the colours, keys or options of one test would reach the next.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        G = SharedState{};
    }
    // Starts the program with the arguments; Esc on the file list quits.
    void start(const std::vector<std::string>& args) {
        script_keys({ESC, ESC, ESC});
        // MRTMENU does not return but ends by throwing ProgramEnded. Catching it here lets the
        // tests read G and the last screen afterwards.
        EXPECT_THROW(MRTMENU(args), ProgramEnded);
    }
};
}  // namespace

TEST_F(Shell, MainScreenLayout) {
    // The picture needs all three calls: MAINSCRN fills just the inside of the help box, and
    // draw_mask_line puts the F5 text into the bottom line of the frame.
    MAIN1();
    draw_mask_line();
    MAINSCRN();
    for (int r = 0; r < 25; ++r) EXPECT_EQ(row_text(r), MAIN_SCREEN[r]) << "row " << r;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) ASSERT_EQ(cell_at(r, c).attr, 0x1F) << r << "," << c;
    // The arrows are codes 26 and 27, in the range of control characters. They have to be stored
    // in the cell as characters to show, not acted on.
    EXPECT_EQ(cell_at(14, 47).ch, 26);
    EXPECT_EQ(cell_at(20, 38).ch, 27);
    EXPECT_EQ(G.OLDCOLOR, "+W/B");
    EXPECT_EQ(get_color(), "+W/B");
}

TEST_F(Shell, MainscrnClearsOnlyTheInsideOfTheHelpBox) {
    MAIN1();
    // The inside runs from row 4, column 24 to row 22, column 75, so the junk touches its first
    // and last cells. The rows are compared in full, so a wipe that ran over the frame would fail
    // as well.
    put_text(4, 24, "junk");
    put_text(22, 75, "z");
    MAINSCRN();
    EXPECT_EQ(row_text(4), MAIN_SCREEN[4]);
    EXPECT_EQ(row_text(22), MAIN_SCREEN[22]);
}

TEST_F(Shell, MaskFromTheCommandLine) {
    // Exactly one argument becomes the mask, taken as it stands with its blanks and small letters.
    // None, two or three arguments give *.GED.
    struct {
        std::vector<std::string> args;
        std::string mask;
    } cases[] = {
        {{}, "*.GED"},
        {{"a:\\gen\\*.ged"}, "a:\\gen\\*.ged"},
        {{" x*.ged "}, " x*.ged "},
        {{"ONE", "TWO"}, "*.GED"},
        {{"a", "b", "c"}, "*.GED"},
    };
    for (auto& c : cases) {
        // This resets the platform but not G, so the *.GED expected after the row with blanks has
        // to be set by the start-up itself, not left over from a fresh state.
        headless_reset();
        start(c.args);
        EXPECT_EQ(G.MASKTOUSE, c.mask);
    }
}

TEST_F(Shell, StartUpValuesAndFarewell) {
    // These differ from the start-up values, so the checks below fail if MRTMENU leaves any of the
    // three alone.
    G.ZIPACTIVE = true;
    G.PRINTTYPE = 4;
    G.AESTART = 7;
    start({});
    EXPECT_FALSE(G.ZIPACTIVE);
    EXPECT_EQ(G.PRINTTYPE, 1);
    EXPECT_EQ(G.AESTART, 1);
    EXPECT_EQ(G.ASTART, 1);
    EXPECT_EQ(G.STOPLETTER, " ");
    EXPECT_EQ(G.STOPPER, 1);
    EXPECT_TRUE(G.LINECK);
    EXPECT_EQ(G.TYPE132, 1);
    EXPECT_EQ(G.ASCIIWITH, "\"");
    EXPECT_EQ(G.DBFEXT, ".DBF");
    EXPECT_EQ(G.SURNAMETOU, std::string(20, ' '));
    EXPECT_EQ(G.SURNAME, std::string(8, ' '));
    EXPECT_EQ(G.ASCIITOMAK, std::string(12, ' '));
    EXPECT_EQ(G.DBFTOMAKE, std::string(8, ' '));
    EXPECT_EQ(G.FILETOERAS, " ");
    EXPECT_EQ(G.OWASC, "Y");
    EXPECT_EQ(G.OWDBF, "Y");
    EXPECT_EQ(G.ACTION, 0);

    // The farewell box.
    auto cells = [](int r, int c, int n) { return cp437_to_utf8(row_bytes(r).substr(c, n)); };
    EXPECT_EQ(cells(8, 25, 29), "╔═══════════════════════════╗");
    EXPECT_EQ(cells(14, 25, 29), "╚═══════════════════════════╝");
    EXPECT_EQ(cells(10, 32, 16), "Thanks for using");
    EXPECT_EQ(cells(11, 35, 9), "MRT PRINT");
    EXPECT_EQ(cells(12, 29, 22), "HAGO! later...quintel.");
    EXPECT_EQ(cell_at(10, 32).attr, 0x6F) << "bright white on brown";
    // The box covers rows 8 to 14 and columns 25 to 53. The shadow starts one row lower and two
    // columns further right: beside the box it fills columns 54 and 55 from row 9, below it row 15
    // from column 27. The cells at (8,54) and (15,26) lie just outside and keep 0x1F.
    EXPECT_EQ(cell_at(9, 54), (Cell{' ', 0x06}));
    EXPECT_EQ(cell_at(14, 55).attr, 0x06);
    EXPECT_EQ(cell_at(15, 27).attr, 0x06);
    EXPECT_EQ(cell_at(15, 26).attr, 0x1F);
    EXPECT_EQ(cell_at(8, 54).attr, 0x1F);
    EXPECT_EQ(row_text(23), std::string(80, ' '));
    EXPECT_EQ(cell_at(23, 0).attr, 0x1F) << "row 23 cleared in the shell colour";
    EXPECT_EQ(row_text(0), std::string(80, ' ')) << "the whole screen was cleared";
    // The cursor is left visible at the start of the cleared row, so what the shell prints next
    // does not run into the box.
    EXPECT_EQ(cursor_row(), 23);
    EXPECT_EQ(cursor_col(), 0);
    EXPECT_TRUE(cursor_visible());
    EXPECT_EQ(get_color(), "+W/B");
}

TEST_F(Shell, FieldEditorSettingsForTheWholeRun) {
    start({});
    // Confirm mode and no status: a full field stays, row 0 untouched.
    headless_reset();
    // Row 0 is filled so that any status text the editor writes there would show.
    put_text(0, 0, std::string(80, '='));
    std::string a = "AB", b = "CD";
    // The first field has two columns: x takes the first, y the second, and z replaces y because a
    // full field waits for Enter. Without confirm mode the editor would have moved on and z would
    // have changed CD.
    script_keys({INS, 'x', 'y', 'z', ENTER, ENTER});
    edit_fields({{5, 5, &a, true}, {6, 5, &b, true}});
    EXPECT_EQ(a, "XZ");
    EXPECT_EQ(b, "CD");
    EXPECT_EQ(row_text(0), std::string(80, '='));
    // The two settings survive headless_reset, which is what the check above relies on, so they
    // have to be put back by hand for the tests that follow.
    field_confirm(false);
    field_status(true);
}

TEST_F(Shell, OptionsStepResetsThePerDialogOptionsAndUnbindsHotKeys) {
    // 2 is what picking a file leaves in ACTION, so main_loop begins with the options step and no
    // file has to be picked first.
    G.ACTION = 2;
    G.ASCIIMAKE = "Y";
    G.DBFKEEP = "Y";
    G.SURNAMETOU = "SMITH" + std::string(15, ' ');
    G.SURNAME = "SMITH";
    // PRINTTYPE goes back to 1 each time the options step begins, but ASCIIWITH and TYPE132 are
    // set at start-up only and keep the user's choice through the run. Moving them into the
    // per-dialog reset would break the last two value checks.
    G.PRINTTYPE = 5;
    G.ASCIIWITH = "|";
    G.TYPE132 = 2;
    G.NEWONE = {"<quit>"};
    script_keys({ESC, ESC, ESC});
    main_loop();
    EXPECT_EQ(G.ASCIIMAKE, "N");
    EXPECT_EQ(G.DBFKEEP, "N");
    EXPECT_EQ(G.SURNAMETOU, std::string(20, ' '));
    EXPECT_EQ(G.PRINTTYPE, 1);
    EXPECT_EQ(G.ASCIIWITH, "|");
    EXPECT_EQ(G.TYPE132, 2);
    // A null handler means that the key is no longer bound, so F7 and F8 cannot start their
    // actions from here.
    EXPECT_EQ(hotkey_of(F7), nullptr);
    EXPECT_EQ(hotkey_of(F8), nullptr);
}

TEST_F(Shell, AnyOtherActionEndsTheLoop) {
    // 0 is what quitting the list leaves; 4 and -1 belong to no step. No keys are scripted, so a
    // step that waited for one would throw instead of letting main_loop return.
    for (int a : {0, 4, -1}) {
        G.ACTION = a;
        main_loop();
        EXPECT_EQ(script_left(), 0u);
    }
}
