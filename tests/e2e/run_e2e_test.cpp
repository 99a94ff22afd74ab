// Whole runs in a real terminal: pick a file, choose the outputs in the
// options dialog, run, and find the listing, the printout and the files.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <unistd.h>

#include "../../bench/gen_ged.h"
#include "e2e/tmux_harness.h"

using e2e::Start;
using e2e::TmuxRun;

namespace {

// Writes a generated file of `persons` persons into the run's folder.
void generated(const TmuxRun& run, const std::string& name, long persons) {
    gen::write_death_index(run.dir() + "/" + name, persons, 3);
}

void expect_no_work_tables(const TmuxRun& run) {
    for (const char* name : {"MRT.DBF", "MRT2.DBF", "ASCTEMP.DBF", "MRTDBF.DBF", "TEMPLATE.DBF"})
        EXPECT_FALSE(run.file_exists(name)) << name;
}

// Picks the only .GED file and waits for the options dialog.
void pick_first_file(TmuxRun& run) {
    ASSERT_TRUE(run.wait_for("<quit>", 8000)) << run.screen_text();
    run.wait_quiet();
    run.keys({"Down", "Enter"});
    ASSERT_TRUE(run.wait_for("Begin printing", 5000)) << run.screen_text();
    run.wait_quiet();
}

// From the highlighted item `from`, moves down to item `to` and chooses it.
void choose(TmuxRun& run, int from, int to) {
    std::vector<std::string> keys(size_t(to - from), "Down");
    keys.push_back("Enter");
    run.keys(keys);
    run.wait_quiet();
}

}  // namespace

TEST(RunE2E, PausingListingWithBothFiles) {
    TmuxRun run;
    generated(run, "GEN.GED", 20);
    ASSERT_TRUE(run.start());
    pick_first_file(run);
    choose(run, 1, 7);    // "Make an ascii file": name field, then delimiter field
    run.keys({"Enter"});  // keep the proposed name
    run.wait_quiet();
    run.text(" ");  // no delimiter: fixed-width lines
    run.keys({"Enter"});
    run.wait_quiet();
    choose(run, 8, 9);    // "Make a .DBF file"
    run.keys({"Enter"});  // keep the proposed name
    run.wait_quiet();
    choose(run, 10, 12);  // "Begin printing and/or creating files"
    ASSERT_TRUE(run.wait_for("Pause after each")) << run.screen_text();
    run.wait_quiet();
    run.keys({"Down", "Enter"});  // "Pause each one"
    ASSERT_TRUE(run.wait_for("shown - Nonstop - ESCape - others 2 con't >", 8000))
        << run.screen_text();
    auto rows = run.screen();
    EXPECT_NE(rows[24].find("17 shown"), std::string::npos) << rows[24];
    // Seventeen names on rows 5-21, each with its Social Security number.
    for (int r = 5; r <= 21; ++r)
        EXPECT_TRUE(
            std::regex_search(rows[size_t(r)], std::regex(", [A-Z]+ +[0-9]{3}-[0-9]{2}-[0-9]{4}")))
            << rows[size_t(r)];
    run.keys({"Space"});
    ASSERT_TRUE(run.wait_for("End of Listing - Any key returns", 8000)) << run.screen_text();
    EXPECT_NE(run.screen()[24].find("20 shown"), std::string::npos);
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("<quit>", 8000)) << run.screen_text();
    run.wait_quiet();
    // The picker's list is read again: the new files are there.
    EXPECT_NE(run.screen_text().find("(F7) ZipList"), std::string::npos);
    std::string text = run.read_file("GEN.ASC");
    EXPECT_EQ(text.size(), 20u * 132 + 1);
    EXPECT_EQ(text.substr(130, 2), "\r\n");
    EXPECT_TRUE(run.file_exists("GEN.dbf"));
    std::string table = run.read_file("GEN.dbf");
    ASSERT_GE(table.size(), 8u);
    EXPECT_EQ(uint8_t(table[4]), 20);  // record count
    expect_no_work_tables(run);
    run.keys({"Escape"});
    EXPECT_TRUE(run.wait_ended(8000));
}

TEST(RunE2E, SingleLineLayoutIntoAFilePrinter) {
    TmuxRun run({}, {{"MRT_PRINTER", "PRINTER.PRN"}});  // a file in the run's folder
    generated(run, "GEN.GED", 30);
    ASSERT_TRUE(run.start());
    pick_first_file(run);
    choose(run, 1, 5);   // "Single line format, with localities"
    choose(run, 6, 12);  // "Begin printing and/or creating files"
    ASSERT_TRUE(run.wait_for("for 132 or 160 cpi?")) << run.screen_text();
    run.wait_quiet();
    run.keys({"Down", "Enter"});  // 160 columns
    ASSERT_TRUE(run.wait_for("<quit>", 8000)) << run.screen_text();
    run.wait_quiet();
    std::string out = run.read_file("PRINTER.PRN");
    ASSERT_GT(out.size(), 100u);
    EXPECT_EQ(out.substr(0, 5), "\r\n\x1b!\x05");
    EXPECT_EQ(out.substr(5, 6), "\r\n    ");  // margin 4 from the set-up line on
    EXPECT_NE(out.find("SS Death Index - VOR CD Rom - Page:    1"), std::string::npos);
    EXPECT_NE(out.find("\r\n    Total:         30\f\r    "), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 6), "\f\r    ");
    expect_no_work_tables(run);
    run.keys({"Escape"});
    EXPECT_TRUE(run.wait_ended(8000));
}

TEST(RunE2E, NoIndiErrorScreenStaysAboveThePrompt) {
    TmuxRun run({}, {}, Start::InShell);
    run.write_file("BAD.GED", "0 HEAD\r\n1 SOUR SSDF\r\n0 TRLR\r\n");
    ASSERT_TRUE(run.start());
    pick_first_file(run);
    choose(run, 1, 12);  // the screen listing
    ASSERT_TRUE(run.wait_for("Pause after each")) << run.screen_text();
    run.wait_quiet();
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_ended(8000)) << run.screen_text();
    ASSERT_TRUE(run.wait_for("$ ")) << run.screen_text();
    run.wait_quiet();
    auto rows = run.screen();
    auto starts = [&](int row, const char* text) {
        EXPECT_EQ(rows[size_t(row)].substr(0, strlen(text)), text) << run.screen_text();
    };
    starts(1, "Problem reading the source file.");
    starts(2, "Can not locate an \"INDI\" line to begin processing.");
    starts(3, "For example, the beginning of the .GED file should look like this:");
    starts(8, "0 @I1@ INDI          ");
    starts(11, "2 DATE 20 JUL 1906");
    starts(13, "Never found that beginning \"INDI\", try again...");
    EXPECT_EQ(rows[14].substr(0, 2), "$ ") << run.screen_text();
    expect_no_work_tables(run);
}

namespace {
// Starts a run of the screen listing, pausing after each page, with an ASCII
// file and a .DBF file wanted, and waits at its first pause.
void paused_listing(TmuxRun& run) {
    generated(run, "GEN.GED", 60);
    ASSERT_TRUE(run.start());
    pick_first_file(run);
    choose(run, 1, 7);  // "Make an ascii file": the proposed name, a delimiter
    run.keys({"Enter"});
    run.wait_quiet();
    run.keys({"Enter"});
    run.wait_quiet();
    choose(run, 8, 9);  // "Make a .DBF file" of the proposed name
    run.keys({"Enter"});
    run.wait_quiet();
    choose(run, 10, 12);
    ASSERT_TRUE(run.wait_for("Pause after each")) << run.screen_text();
    run.wait_quiet();
    run.keys({"Down", "Enter"});  // "Pause each one"
    ASSERT_TRUE(run.wait_for("shown - Nonstop - ESCape - others 2 con't >", 8000))
        << run.screen_text();
    ASSERT_TRUE(run.file_exists("MRT.DBF"));  // the run's work tables are there
}

// Only the source file is left in the run's folder, besides the zip database.
void expect_only_source_and_zips(const TmuxRun& run) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(run.dir())) {
        std::string name = e.path().filename().string();
        if (name.rfind("MRTZIP.", 0) != 0) names.push_back(name);
    }
    EXPECT_EQ(names, std::vector<std::string>{"GEN.GED"});
}
}  // namespace

TEST(RunE2E, CtrlCSigTermAndSigHupDuringAPausedListingLeaveNoWorkTable) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TmuxRun run;
        paused_listing(run);
        if (HasFatalFailure()) return;
        if (sig == SIGINT) {
            run.keys({"C-c"});  // from the keyboard
        } else {
            int pid = run.program_pid();
            ASSERT_GT(pid, 0);
            ASSERT_EQ(::kill(pid, sig), 0);
        }
        ASSERT_TRUE(run.wait_ended(8000)) << run.screen_text();
        EXPECT_EQ(run.exit_status(), 128 + sig);
        expect_no_work_tables(run);
        expect_only_source_and_zips(run);
    }
}

TEST(RunE2E, NoAtTheErrorRoutineLeavesNoWorkTable) {
    TmuxRun run;
    generated(run, "GEN.GED", 20);
    ASSERT_TRUE(run.start());
    pick_first_file(run);
    choose(run, 1, 9);  // "Make a .DBF file" of the proposed name
    run.keys({"Enter"});
    run.wait_quiet();
    std::filesystem::remove(run.dir() + "/GEN.GED");  // gone before the run reads it
    choose(run, 10, 12);
    ASSERT_TRUE(run.wait_for("Pause after each")) << run.screen_text();
    run.wait_quiet();
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("Retry? (Y/N)", 8000)) << run.screen_text();
    EXPECT_NE(run.screen()[0].find("Open error GEN.GED (2)"), std::string::npos) << run.screen()[0];
    ASSERT_TRUE(run.file_exists("MRT.DBF"));
    run.text("n");
    ASSERT_TRUE(run.wait_ended(8000)) << run.screen_text();
    EXPECT_EQ(run.exit_status(), 1);
    expect_no_work_tables(run);
}

TEST(RunE2E, FullDiskWhileTheTextFileIsWrittenLeavesNoTemporaryAndNoWorkTable) {
    // An ASCII file of many lines is added to: its lines and the run's go
    // through ASCTEMP.DBF (131 bytes a line) into .GEN.ASC.new (132 bytes a
    // line). The file-size limit of the shell lies between the two, so only
    // the new text file runs out of room.
    const long old_lines = 60000;
    std::string line(130, 'x');
    line += "\r\n";
    std::string old_text;
    for (long i = 0; i < old_lines; ++i) old_text += line;
    old_text += "\x1A";
    const long limit = (old_lines + 20) * 131 + 14000;  // past ASCTEMP.DBF, short of the text
    const std::string rc = "trap '' XFSZ; ulimit -f " + std::to_string(limit / 512) + "\n";
    char rc_path[] = "/tmp/mrt-e2e-rc-XXXXXX";
    int fd = ::mkstemp(rc_path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, rc.data(), rc.size()), ssize_t(rc.size()));
    ::close(fd);
    TmuxRun run({}, {{"ENV", rc_path}}, Start::InShell);  // the shell reads $ENV first
    generated(run, "GEN.GED", 20);
    run.write_file("GEN.ASC", old_text);
    ASSERT_TRUE(run.start());
    pick_first_file(run);
    choose(run, 1, 7);    // "Make an ascii file"
    run.keys({"Enter"});  // the proposed name GEN.ASC, which exists
    run.wait_quiet();
    run.text(" ");  // fixed-width lines
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("already exists!")) << run.screen_text();
    run.wait_quiet();
    run.keys({"Down", "Enter"});  // "Add to it"
    run.wait_quiet();
    choose(run, 8, 12);
    ASSERT_TRUE(run.wait_for("Pause after each")) << run.screen_text();
    run.wait_quiet();
    run.keys({"Enter"});  // "Continuous"
    ASSERT_TRUE(run.wait_ended(20000)) << run.screen_text();
    ::unlink(rc_path);
    EXPECT_NE(run.screen_text().find("Write error"), std::string::npos) << run.screen_text();
    EXPECT_EQ(run.read_file("GEN.ASC"), old_text);
    EXPECT_FALSE(run.file_exists(".GEN.ASC.new"));
    expect_no_work_tables(run);
}
