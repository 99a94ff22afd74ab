// Keys in a real terminal (tmux): broken escape sequences and a terminal too
// small to show the screen must never act on the user's files.
#include <gtest/gtest.h>

#include "e2e/picker_screen.h"
#include "e2e/tmux_harness.h"

using e2e::TmuxRun;

namespace {
void make_files(TmuxRun& run) {
    for (const char* n : {"A.GED", "B.GED"}) run.write_file(n, "0 HEAD\r\n");
}

void wait_list(TmuxRun& run) {
    ASSERT_TRUE(run.wait_for("B.GED", 8000)) << run.screen_text();
    run.wait_quiet();
}
}  // namespace

// The numbers wrap to 3 (Del) and 21 (F10) in 32 bits.
TEST(KeysE2E, OverlongSequencesSentTwiceInTheFileListDeleteNothing) {
    TmuxRun run;
    make_files(run);
    wait_list(run);
    run.keys({"Down"});
    for (int i = 0; i < 2; ++i) {
        run.text("\x1b[4294967299~");
        run.wait_quiet();
    }
    EXPECT_EQ(run.screen_text().find("Delete file?"), std::string::npos) << run.screen_text();
    run.text("\x1b[4294967317~");
    run.wait_quiet();
    EXPECT_TRUE(run.file_exists("A.GED"));
    EXPECT_TRUE(run.file_exists("B.GED"));
    EXPECT_FALSE(run.ended());
    // The keyboard still works: a real Del asks about the highlighted file.
    run.keys({"DC"});
    ASSERT_TRUE(run.wait_for("Delete file?")) << run.screen_text();
    EXPECT_NE(run.screen()[10].find("A.GED"), std::string::npos) << run.screen_text();
}

TEST(KeysE2E, KeysInATooSmallTerminalAreDroppedAndTheScreenComesBackWhole) {
    TmuxRun run;
    make_files(run);
    wait_list(run);
    run.resize(70, 20);
    ASSERT_TRUE(run.wait_for("Please enlarge the terminal to 80 x 25", 8000)) << run.screen_text();
    run.keys({"Down"});
    run.keys({"DC"});
    run.keys({"DC"});
    run.keys({"Escape"});
    run.wait_quiet(300);
    EXPECT_TRUE(run.file_exists("A.GED"));
    EXPECT_FALSE(run.ended()) << "Esc must not quit unseen";
    EXPECT_NE(run.screen_text().find("Please enlarge"), std::string::npos) << run.screen_text();

    run.resize(80, 25);
    ASSERT_TRUE(run.wait_for("MRT PRINT - SSDI", 8000)) << run.screen_text();
    run.wait_quiet();
    auto rows = run.screen();
    EXPECT_EQ(e2e::slice(rows[24], 0, 20), "╚════< F5 = *.GED >═") << run.screen_text();
    EXPECT_EQ(e2e::slice(rows[22], 3, 18), "└──<DEL active>──┘");
    EXPECT_EQ(run.cells()[6][6].bg, 47) << "<quit> still highlighted: Down was dropped";
    // Now the keys act again.
    run.keys({"Down", "DC"});
    ASSERT_TRUE(run.wait_for("Delete file?")) << run.screen_text();
}

// F8 and F7 during the entry of the text file's name: the cursor stays in
// the field, shown.
TEST(KeysE2E, HotKeysDuringAFieldEntryLeaveTheCursorWhereItWas) {
    TmuxRun run;
    make_files(run);
    wait_list(run);
    run.keys({"Down", "Enter"});
    ASSERT_TRUE(run.wait_for("Do NOT send to the printer")) << run.screen_text();
    run.keys({"Down", "Down", "Down", "Down", "Down", "Down", "Enter"});  // Make an ascii file
    run.wait_quiet();
    ASSERT_TRUE(run.cursor_shown()) << run.screen_text();
    std::pair<int, int> in_field = run.cursor();
    EXPECT_EQ(in_field, (std::pair<int, int>{12, 62})) << run.screen_text();

    run.keys({"F8"});
    ASSERT_TRUE(run.wait_for("(F8) Zips ON ")) << run.screen_text();
    run.wait_quiet();
    EXPECT_EQ(run.cursor(), in_field);
    EXPECT_TRUE(run.cursor_shown());

    run.keys({"F7"});
    ASSERT_TRUE(run.wait_for("No zips available.")) << run.screen_text();
    run.keys({"Space"});
    run.wait_quiet();
    EXPECT_EQ(run.screen_text().find("No zips available."), std::string::npos);
    EXPECT_EQ(run.cursor(), in_field);
    EXPECT_TRUE(run.cursor_shown());
}
