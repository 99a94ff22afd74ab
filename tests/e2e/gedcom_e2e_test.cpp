// A GEDCOM 5.5.1 file of another program, picked in a real terminal and run
// to a table and a printout: its persons are read by their tags, and the run
// says so when it ends.
#include <gtest/gtest.h>

#include "e2e/tmux_harness.h"

using e2e::TmuxRun;

TEST(GedcomE2E, StandardFileRunToATableAndAPrintout) {
    TmuxRun run({}, {{"MRT_PRINTER", "PRINTER.PRN"}});  // a file in the run's folder
    run.copy_fixture("gedcom/STANDARD551.GED", "FAMILY.GED");
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.wait_for("<quit>", 8000)) << run.screen_text();
    run.wait_quiet();
    run.keys({"Down", "Enter"});  // the only file
    ASSERT_TRUE(run.wait_for("Begin printing", 5000)) << run.screen_text();
    run.wait_quiet();
    auto choose = [&run](int from, int to) {
        std::vector<std::string> keys(size_t(to - from), "Down");
        keys.push_back("Enter");
        run.keys(keys);
        run.wait_quiet();
    };
    choose(1, 5);         // "Single line format, with localities"
    choose(6, 9);         // "Make a .DBF file"
    run.keys({"Enter"});  // keep the proposed name
    run.wait_quiet();
    choose(10, 12);  // "Begin printing and/or creating files"
    ASSERT_TRUE(run.wait_for("for 132 or 160 cpi?")) << run.screen_text();
    run.wait_quiet();
    run.keys({"Enter"});  // 132 columns
    ASSERT_TRUE(run.wait_for("5 persons read from standard GEDCOM records", 8000))
        << run.screen_text();
    ASSERT_TRUE(run.wait_for("<quit>", 8000)) << run.screen_text();

    const std::string out = run.read_file("PRINTER.PRN");
    EXPECT_NE(out.find("FILE: FAMILY.GED"), std::string::npos);
    // The first person, its dates and states, its localities.
    EXPECT_NE(out.find(" CLEMENS, A             123-45-6789  (MO) 20 JUL 1906  (CT) 21 APR 1990 "
                       "(83) 06875  REDDING"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("10001  NEW YORK"), std::string::npos);
    EXPECT_NE(out.find("Total:          5"), std::string::npos);
    const std::string table = run.read_file("FAMILY.dbf");
    ASSERT_GE(table.size(), 32u);
    EXPECT_EQ(uint8_t(table[4]), 5);      // records
    EXPECT_EQ(uint8_t(table[29]), 0x01);  // code page 437
    EXPECT_NE(table.find("O'BRIEN             JAMES EDWA010-20-3040"), std::string::npos);
    run.keys({"Escape"});
    EXPECT_TRUE(run.wait_ended(8000));
}
