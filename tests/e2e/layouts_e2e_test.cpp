// Every printed layout chosen in the options dialog and printed into a file
// printer, in a real terminal: the printer receives the layout's bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/tmux_harness.h"

using e2e::TmuxRun;

namespace {

std::string fixture_bytes(const std::string& name) {
    std::ifstream in(std::string(MRT_SOURCE_DIR) + "/tests/fixtures/reports/" + name,
                     std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Waits until the printer file ends with the end of a run: the total line
// and the form feed step.
bool wait_printout(const TmuxRun& run, const std::string& end, int timeout_ms = 15000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < until) {
        std::string bytes = run.read_file("PRINTER.PRN");
        if (bytes.size() >= end.size() &&
            bytes.compare(bytes.size() - end.size(), end.size(), end) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

TEST(LayoutsE2E, EachLayoutPrintsIntoAFilePrinter) {
    TmuxRun run({}, {{"MRT_PRINTER", "PRINTER.PRN"}});
    run.write_file("AWKWARD.GED", fixture_bytes("AWKWARD.GED"));
    ASSERT_TRUE(run.start());
    const struct {
        int item;  // the layout's item in the options menu
        const char* golden;
        const char* margin;
    } layouts[] = {{2, "MRT2.PRN", "    "},
                   {3, "MRT3.PRN", "       "},
                   {4, "MRT5.PRN", "       "},
                   {5, "SINGLE132.PRN", " "}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.golden);
        std::filesystem::remove(run.dir() + "/PRINTER.PRN");
        ASSERT_TRUE(run.wait_for("<quit>", 8000)) << run.screen_text();
        run.keys({"Down", "Enter"});  // the one source file
        ASSERT_TRUE(run.wait_for("Begin printing")) << run.screen_text();
        for (int i = 1; i < l.item; ++i) run.keys({"Down"});
        run.keys({"Enter"});               // the layout
        run.keys({"End", "Up", "Enter"});  // "Begin printing and/or creating files"
        if (l.item == 5) {
            ASSERT_TRUE(run.wait_for("for 132 or 160 cpi?")) << run.screen_text();
            run.keys({"Enter"});  // 132 columns
        }
        const std::string m = l.margin;
        const std::string end = "\r\n" + m + "\r\n" + m + "Total:         78\f\r" + m;
        ASSERT_TRUE(wait_printout(run, end)) << run.screen_text();
        EXPECT_EQ(run.read_file("PRINTER.PRN"), fixture_bytes(l.golden) + end);
        ASSERT_TRUE(run.wait_for("<quit>", 8000)) << run.screen_text();
        for (const char* work : {"MRT.DBF", "MRT2.DBF", "ASCTEMP.DBF", "MRTDBF.DBF"})
            EXPECT_FALSE(run.file_exists(work)) << work;
    }
}
