// The questions at the start of a run: printer width, printer ready, pause.
// A cancelled question returns to the file picker and creates nothing.
#include "app/run.h"
#include "platform/failure.h"
#include "platform/keys.h"
#include "run_test_util.h"

using namespace runtest;

namespace {

class RunQuestions : public RunTest {};

// The run stops at the "Printer not ready" box (Esc) when the printer's
// folder does not exist.
void printer_missing(const std::filesystem::path& dir) {
    setenv("MRT_PRINTER", (dir / "nowhere" / "lp").c_str(), 1);
}

}  // namespace

TEST_F(RunQuestions, WidthQuestionBox) {
    G.PRINTTYPE = 5;
    G.TYPE132 = 2;
    script_keys({DOWN, ENTER});  // "Quit": the box stays as it was drawn
    MRT4();
    EXPECT_EQ(cells_text(5, 28, 25), "┌───────────────────────┐");
    EXPECT_EQ(cells_text(6, 30, 22), " Is your printer set  ");
    EXPECT_EQ(cells_text(7, 30, 22), " for 132 or 160 cpi?  ");
    EXPECT_EQ(cells_text(9, 32, 17), "  132/Condensed  ");
    EXPECT_EQ(cells_text(10, 32, 17), " 160/Tiny Print  ");
    EXPECT_EQ(cells_text(11, 32, 17), "      Quit       ");
    EXPECT_EQ(cells_text(13, 30, 22), " ↑↓ choice, press <>  ");
    EXPECT_EQ(cells_text(14, 28, 25), "└───────────────────────┘");
    EXPECT_EQ(cell_at(6, 30).attr, 0x6F);  // "+W/GR"
    EXPECT_EQ(cell_at(9, 32).attr, 0x6F);
    EXPECT_EQ(cell_at(11, 32).attr, 0x70);  // the chosen prompt, black on white
    EXPECT_EQ(cell_at(15, 30).attr, 0x06);  // bottom shadow
    EXPECT_EQ(cell_at(6, 53).attr, 0x06);   // right shadow
    EXPECT_NE(cell_at(15, 29).attr, 0x06);  // outside the shadow
    EXPECT_EQ(G.TYPE132, 2);
    EXPECT_EQ(G.ACTION, 1);
}

TEST_F(RunQuestions, WidthQuestionAnswers) {
    struct Case {
        std::vector<int> keys;
        int start, type132, action;
        bool printer_box;  // the run went on to the printer check
    } cases[] = {
        {{ESC}, 2, 2, 1, false},
        {{LEFT}, 2, 2, 1, false},               // Left cancels like Esc
        {{DOWN, DOWN, ENTER}, 1, 1, 1, false},  // "Quit" keeps the old width
        {{DOWN, ENTER, ESC}, 1, 2, 1, true},    // 160 chosen, then the printer box
        {{RIGHT, HOLD, ESC}, 1, 1, 1, true},    // Right chooses the highlighted 132
        {{UP, ENTER, ESC}, 2, 1, 1, true},
    };
    for (const Case& c : cases) {
        headless_reset();
        G = SharedState{};
        G.PRINTTYPE = 5;
        G.TYPE132 = c.start;
        G.ACTION = 3;
        printer_missing(dir_);
        set_color("+W/B");
        script(c.keys);
        MRT4();
        EXPECT_EQ(G.TYPE132, c.type132) << c.keys.size();
        EXPECT_EQ(G.ACTION, c.action);
        EXPECT_EQ(cells_text(7, 30, 22) == " Printer not ready... ", c.printer_box)
            << c.keys.size();
        EXPECT_EQ(get_color(), "+W/B");
        EXPECT_EQ(script_left(), 0u);
        EXPECT_TRUE(no_work_tables());
    }
}

TEST_F(RunQuestions, OtherPathsNeverAskTheWidth) {
    G.PRINTTYPE = 4;
    printer_missing(dir_);
    script_keys({ESC});
    MRT4();
    EXPECT_NE(cells_text(6, 30, 22), " Is your printer set  ");
    EXPECT_EQ(cells_text(7, 30, 22), " Printer not ready... ");
    EXPECT_EQ(cell_at(7, 30).attr, 0x4F);  // "+w/r"
    EXPECT_EQ(cells_text(11, 30, 22), " Press ESC to cancel  ");
    EXPECT_EQ(G.ACTION, 1);
    EXPECT_TRUE(no_work_tables());
}

namespace {
std::string g_fix_folder;
// Stands for the user who switches the printer on while the box waits.
void switch_printer_on() { std::filesystem::create_directory(g_fix_folder); }
}  // namespace

TEST_F(RunQuestions, PrinterBoxTestsAgainAfterEveryKeyUntilReady) {
    G.PRINTTYPE = 2;
    G.ACTION = 3;
    std::filesystem::path printer = dir_ / "later" / "lp";
    setenv("MRT_PRINTER", printer.c_str(), 1);
    g_fix_folder = (dir_ / "later").string();
    bind_hotkey(F9, switch_printer_on);
    pick((dir_ / "EMPTY.GED").string());
    write_bytes("EMPTY.GED", "");
    // A key while still not ready shows the box again; then the printer comes
    // on, and the next key lets the run go on (to the error screen of a file
    // without persons, after the set-up bytes went to the printer).
    script_keys({'x', F9, 'y'});
    EXPECT_THROW(MRT4(), ProgramEnded);
    EXPECT_EQ(script_left(), 0u);
    std::string sent = read_bytes(printer.string());
    EXPECT_EQ(sent.substr(0, 5), std::string("\r\n\x1b!\0", 5));
    EXPECT_TRUE(no_work_tables());
}

TEST_F(RunQuestions, PauseQuestionAnswers) {
    struct Case {
        std::vector<int> keys;
        bool goes_on;
        const char* stopletter;
        bool lineck;
        int stopper;
    } cases[] = {
        {{ESC}, false, " ", true, 1},
        {{LEFT}, false, " ", true, 1},
        {{DOWN, DOWN, ENTER}, false, " ", true, 1},
        {{ENTER}, true, "N", false, 1},       // "Continuous"
        {{RIGHT}, true, "N", false, 1},       // Right chooses like Enter
        {{DOWN, ENTER}, true, " ", true, 2},  // "Pause each one"
    };
    for (const Case& c : cases) {
        headless_reset();
        G = SharedState{};
        G.ACTION = 3;
        G.STOPLETTER = "X";
        G.LINECK = false;
        set_color("+W/B");
        pick((dir_ / "EMPTY.GED").string());
        write_bytes("EMPTY.GED", "");
        script(c.keys);
        bool ended = false;
        try {
            MRT4();
        } catch (const ProgramEnded&) {
            ended = true;  // an empty source file ends the program
        }
        EXPECT_EQ(ended, c.goes_on) << c.keys.size();
        if (!c.goes_on) {
            EXPECT_EQ(cells_text(7, 30, 22), "screen full of names? ");
            EXPECT_EQ(cell_at(7, 30).attr, 0xDF);  // "+w/br+": bright background
            EXPECT_EQ(G.ACTION, 1);
            EXPECT_EQ(get_color(), "+W/B");
        }
        EXPECT_EQ(G.STOPLETTER, c.stopletter);
        EXPECT_EQ(G.LINECK, c.lineck);
        EXPECT_EQ(G.STOPPER, c.stopper);
        EXPECT_TRUE(no_work_tables());
    }
}
