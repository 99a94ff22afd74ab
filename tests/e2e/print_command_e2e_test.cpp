// The program in a real terminal printing through a command that fails on
// its first run: the Retry question comes, and Y runs the whole printout
// again through a new command.
#include <gtest/gtest.h>

#include "e2e/tmux_harness.h"

using e2e::TmuxRun;

TEST(PrintCommandE2E, FailedCommandIsReportedAndYPrintsAgainWhole) {
    // First run: takes the whole printout into FIRST.PRN, complains, exits 1.
    // Later runs: the printout goes to OUT.PRN.
    TmuxRun run({}, {{"MRT_PRINTER", "|sh ./print.sh"}});
    run.write_file("print.sh", "if [ -e FIRST.PRN ]; then cat >> OUT.PRN; else cat > FIRST.PRN; "
                               "echo 'lp: The printer or class does not exist' >&2; exit 1; fi\n");
    run.copy_fixture("run/three.ged", "THREE.GED");
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.wait_for("THREE.GED", 8000)) << run.screen_text();
    run.keys({"Down", "Enter"});  // pick the file
    ASSERT_TRUE(run.wait_for("Begin printing")) << run.screen_text();
    run.wait_quiet();
    run.keys({"Down", "Enter"});  // "VOR text style, no localities"
    run.wait_quiet();
    // From the next item on, "Begin printing and/or creating files".
    run.keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(run.wait_for("Retry? (Y/N)", 8000)) << run.screen_text();
    auto rows = run.screen();
    EXPECT_NE(rows[0].find("Print error, printer not ready"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1].find("lp: The printer or class does not exist"), 0u) << rows[1];
    run.keys({"y"});
    ASSERT_TRUE(run.wait_for("MRT PRINT was developed", 8000)) << run.screen_text();

    // The second run got the printout the first one saw, once and whole.
    std::string first = run.read_file("FIRST.PRN"), again = run.read_file("OUT.PRN");
    EXPECT_NE(first.find("CLEMENS"), std::string::npos) << first;
    EXPECT_NE(first.find("Total:"), std::string::npos) << first;
    EXPECT_EQ(again, first);
    run.keys({"Escape"});
    EXPECT_TRUE(run.wait_ended(8000));
}
