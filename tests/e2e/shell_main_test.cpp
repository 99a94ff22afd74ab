// The program in a real terminal (tmux): main screen, mask, farewell.
#include <gtest/gtest.h>

#include "e2e/tmux_harness.h"

using e2e::Start;
using e2e::TmuxRun;

namespace {
// The farewell box as it stays on the screen after the program.
void expect_farewell(const std::vector<std::string>& rows) {
    EXPECT_EQ(rows[8].substr(0, 25 + 3 * 29), std::string(25, ' ') + "╔═══════════════════════════╗");
    EXPECT_NE(rows[10].find("Thanks for using"), std::string::npos);
    EXPECT_EQ(rows[10].find("Thanks for using"), 25u + 2 * 1 + 7) << rows[10];  // column 32 (the ║ is 3 bytes)
    EXPECT_NE(rows[11].find("MRT PRINT"), std::string::npos);
    EXPECT_NE(rows[12].find("HAGO! later...quintel."), std::string::npos);
    EXPECT_NE(rows[14].find("╚═══"), std::string::npos);
}
}  // namespace

TEST(Farewell, EscEndsWithTheBoxAndTheShellBack) {
    TmuxRun run({}, {}, Start::InShell);
    ASSERT_TRUE(run.start());
    // The file list opens on "<quit>"; Esc there ends the program.
    ASSERT_GE(run.wait_for_any({"<quit>", "Thanks for using"}, 8000), 0) << run.screen_text();
    if (!run.ended()) run.keys({"Escape"});
    ASSERT_TRUE(run.wait_ended(8000)) << run.screen_text();
    ASSERT_TRUE(run.wait_for("HAGO!")) << run.screen_text();
    run.wait_quiet();
    auto rows = run.screen();
    expect_farewell(rows);
    EXPECT_EQ(rows[23].substr(0, 2), "$ ") << "the prompt comes back on row 23:\n" << run.screen_text();
    EXPECT_EQ(rows[23].find_first_not_of(' ', 2), std::string::npos);
    EXPECT_EQ(run.cursor(), (std::pair<int, int>{23, 2}));
}
