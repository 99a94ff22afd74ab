// The batch run's progress line while standard error is a terminal (tmux),
// and none when it is not; Ctrl+C, SIGTERM and a reader of the listing that
// goes away end a run without leaving a work table or a half-written user
// file.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "../../bench/gen_ged.h"
#include "batch_harness.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

bool no_work_tables(const fs::path& dir) {
    for (const char* name : {"MRT.DBF", "MRT2.DBF", "ASCTEMP.DBF", "MRTDBF.DBF", "TEMPLATE.DBF"})
        if (fs::exists(dir / name)) return false;
    return true;
}

// No file of the folder but the source, the printer's and the zip database.
std::vector<std::string> made_files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (n != "BIG.GED" && n != "P.PRN" && n != "MRTZIP.DBF" && n != "MRTZIP.NTX")
            names.push_back(n);
    }
    return names;
}

// A printer command that takes nothing for a while, then reads line by line
// through the shell: once the pipe is full the run waits in the middle of
// its record loop, and then goes on at the printer's pace.
const char* const SLOW_PRINTER = "|sleep 2; while IFS= read -r l; do echo \"$l\"; done > P.PRN";

}  // namespace

TEST(BatchProgressE2E, ProgressOnTheTerminalOnlyAndClearedAtTheEnd) {
    // The shell stays after the program: its pane keeps the last lines.
    TmuxRun run(
        {"--run", "BIG.GED", "--layout", "single", "--printer", SLOW_PRINTER, "--text", "OUT.ASC"},
        {}, Start::InShell);
    gen::write_death_index(run.dir() + "/BIG.GED", 20000, 1);
    ASSERT_TRUE(run.start());
    // The line stands while the printer holds the run up.
    ASSERT_TRUE(run.wait_for(" persons  0:0", 3000)) << run.screen_text();
    // The share joins the line once the line count has ended (the first
    // lines may come before that).
    EXPECT_TRUE(run.wait_for("% ", 10000)) << run.screen_text();
    ASSERT_TRUE(
        run.wait_for("mrtprint: 20,000 persons read, 20,000 written; files made: OUT.ASC", 10000))
        << run.screen_text();
    run.text("echo status=$?");
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("status=0")) << run.screen_text();
    std::string screen = run.screen_text();
    EXPECT_EQ(screen.find(" persons  0:0"), std::string::npos) << screen;  // cleared
    std::string text = run.read_file("OUT.ASC");
    EXPECT_EQ(text.size(), 20000 * 132 + 1u);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);

    // Standard error into a file: the summary alone, no escape or CR bytes.
    ScratchDir dir;
    gen::write_death_index((dir / "BIG.GED").string(), 20000, 1);
    Ran r = run_program(dir.path, {"--run", "BIG.GED", "--text", "OUT.ASC"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "mrtprint: 20,000 persons read, 20,000 written; files made: OUT.ASC\n");
    EXPECT_EQ(slurp_file(dir / "OUT.ASC").find('\x1b'), std::string::npos);
}

TEST(BatchProgressE2E, SignalsEndTheRunCleanly) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        ScratchDir dir;
        gen::write_death_index((dir / "BIG.GED").string(), 20000, 1);
        std::string cmd = "cd " + shell_quote(dir.path.string()) + " && exec " +
                          shell_quote(MRT_BINARY) + " --run BIG.GED --layout vor --printer " +
                          shell_quote(SLOW_PRINTER) +
                          " --text OUT.ASC --dbf OUT.DBF </dev/null >/dev/null 2>err.txt";
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_TRUE(no_work_tables(dir.path));
        EXPECT_EQ(made_files(dir.path), std::vector<std::string>{"err.txt"});
    }
}

TEST(BatchProgressE2E, AListingReaderThatGoesAwayEndsTheRunCleanly) {
    ScratchDir dir;
    gen::write_death_index((dir / "BIG.GED").string(), 20000, 1);
    // head takes one line of the listing and goes; the status is noted in a file.
    std::string first =
        run_capture("cd " + shell_quote(dir.path.string()) + " && { " + shell_quote(MRT_BINARY) +
                    " --run BIG.GED 2>err.txt; echo $? >st.txt; } | head -n 1");
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
    EXPECT_EQ(slurp_file(dir / "st.txt"), "141\n");  // 128 + SIGPIPE
    EXPECT_EQ(slurp_file(dir / "err.txt"), "");
    EXPECT_TRUE(no_work_tables(dir.path));
    std::vector<std::string> made = made_files(dir.path);
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"err.txt", "st.txt"}));
}

TEST(BatchProgressE2E, TheZipPassShowsItsShare) {
    int status = 0;
    run_capture("command -v script >/dev/null 2>&1", &status);
    if (status != 0) GTEST_SKIP() << "script(1) is not installed";
    ScratchDir dir;
    gen::write_death_index((dir / "BIG.GED").string(), 20000, 1);
    // script(1) gives the program a terminal and keeps all it wrote there.
    run_capture("cd " + shell_quote(dir.path.string()) + " && script -qec " +
                    shell_quote(shell_quote(MRT_BINARY) + " --run BIG.GED --zips --text OUT.ASC") +
                    " typescript >/dev/null 2>&1",
                &status);
    EXPECT_EQ(status, 0);
    std::string shown = slurp_file(dir / "typescript");
    EXPECT_NE(shown.find("\rzips 0%  0:00"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rmrtprint: 20,000 persons read, 20,000 written; files made: OUT.ASC"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);  // blanks and CRs only
    EXPECT_EQ(slurp_file(dir / "OUT.ASC").find('\x1b'), std::string::npos);
}
