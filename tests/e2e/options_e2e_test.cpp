// The output options dialog in a real terminal (tmux), through to the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/picker_screen.h"
#include "e2e/tmux_harness.h"

using e2e::TmuxRun;
namespace fs = std::filesystem;

namespace {

std::string sample() {
    std::ifstream in(std::string(MRT_SOURCE_DIR) + "/../shared/samples/SAMPLE.GED",
                     std::ios::binary);
    if (!in) in.open("/work/shared/samples/SAMPLE.GED", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Whether the item on a row carries the marker (column 34).
bool marked(TmuxRun& run, int row) {
    return e2e::slice(run.screen()[static_cast<size_t>(row)], 34, 1) == "►";
}

}  // namespace

TEST(OptionsE2E, ChooseEveryOutputSeeTheWarningBoxAndStartTheRun) {
    TmuxRun run;
    std::string ged = sample();
    ASSERT_FALSE(ged.empty());
    run.write_file("SMITH.GED", ged);
    run.write_file("smith.asc", "old\r\n");
    ASSERT_TRUE(run.wait_for("SMITH.GED"));
    run.keys({"Down", "Enter"});
    ASSERT_TRUE(run.wait_for("Do NOT send to the printer")) << run.screen_text();

    // F8 works in the menu.
    run.keys({"F8"});
    ASSERT_TRUE(run.wait_for("(F8) Zips ON ")) << run.screen_text();
    run.keys({"F8"});
    ASSERT_TRUE(run.wait_for("(F8) Zips OFF"));

    // Print: item 3, then back to item 1.
    run.keys({"Down", "Down", "Enter"});
    run.wait_quiet();
    EXPECT_TRUE(marked(run, 7)) << run.screen_text();
    EXPECT_FALSE(marked(run, 5));
    run.keys({"Up", "Up", "Up", "Enter"});
    run.wait_quiet();
    EXPECT_TRUE(marked(run, 5)) << run.screen_text();

    // Text file: the proposed SMITH.ASC exists as smith.asc.
    run.keys({"Down", "Down", "Down", "Down", "Down", "Enter"});
    run.wait_quiet();
    run.keys({"Enter", "Enter"});
    ASSERT_TRUE(run.wait_for("already exists!")) << run.screen_text();
    EXPECT_NE(run.screen()[8].find("The file you entered"), std::string::npos);
    EXPECT_NE(run.screen()[9].find("SMITH.ASC "), std::string::npos);
    run.keys({"Down", "Down", "Enter"});  // Overwrite it
    run.wait_quiet();
    EXPECT_EQ(run.screen_text().find("already exists!"), std::string::npos);
    EXPECT_TRUE(marked(run, 12)) << run.screen_text();

    // Table file FAM, then the surname DAVIS.
    run.keys({"Down", "Enter"});
    run.wait_quiet();
    run.text("fam     ");
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("name: FAM     .dbf")) << run.screen_text();
    run.keys({"Enter"});
    run.wait_quiet();
    run.text("davis");
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("Exact surname: DAVIS")) << run.screen_text();

    // Begin: the run asks its pause question, lists and comes back to the picker.
    run.keys({"Down", "Enter"});
    ASSERT_TRUE(run.wait_for("Pause after each")) << run.screen_text();
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("<DEL active>", 10000)) << run.screen_text();
    run.wait_quiet();

    std::string text = run.read_file("smith.asc");
    EXPECT_NE(text.find("DAVIS"), std::string::npos) << text;
    EXPECT_EQ(text.find("old"), std::string::npos) << "overwritten";
    EXPECT_EQ(text.find("O'BRIEN"), std::string::npos) << "surname filter";
    EXPECT_FALSE(fs::exists(run.dir() + "/SMITH.ASC")) << "no second file beside smith.asc";
    EXPECT_TRUE(run.file_exists("FAM.dbf"));

    // The picker opens on the same file; picking it proposes its names
    // again, and the table extension carries over.
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("Do NOT send to the printer")) << run.screen_text();
    EXPECT_NE(run.screen_text().find("name: SMITH   .dbf"), std::string::npos) << run.screen_text();
    run.keys({"End", "Enter"});  // item 13, Quit
    ASSERT_TRUE(run.wait_ended()) << run.screen_text();
}
