// The program in a real terminal with its printer named as a PDF file: a
// printed run leaves the report as a PDF, titled by layout and source file,
// on the paper PAPERSIZE names.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/tmux_harness.h"

using e2e::run_capture;
using e2e::shell_quote;
using e2e::TmuxRun;

TEST(PdfPrint, SingleLineWithLocalitiesAt160ColumnsIntoAPdf) {
    TmuxRun run({}, {{"MRT_PRINTER", "Report.pdf"}, {"PAPERSIZE", "a4"}});
    run.copy_fixture("run/three.ged", "THREE.GED");
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.wait_for("THREE.GED", 8000)) << run.screen_text();
    run.keys({"Down", "Enter"});  // pick the file
    ASSERT_TRUE(run.wait_for("Begin printing")) << run.screen_text();
    run.keys({"Down", "Down", "Down", "Down", "Enter"});  // "Single line format, with localities"
    run.wait_quiet();
    run.keys({"Down", "Down", "Down", "Down", "Down", "Down", "Enter"});  // "Begin printing ..."
    ASSERT_TRUE(run.wait_for("160/Tiny Print")) << run.screen_text();
    run.keys({"Down", "Enter"});
    // The run ends back at the file list with the PDF in place.
    ASSERT_TRUE(run.wait_for("MRT PRINT was developed", 8000)) << run.screen_text();
    ASSERT_TRUE(run.file_exists("Report.pdf"));

    std::string pdf = shell_quote(run.dir() + "/Report.pdf");
    std::smatch m;
    std::string info = run_capture("pdfinfo " + pdf);
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) << info;
    EXPECT_EQ(m[1], "1");
    EXPECT_TRUE(std::regex_search(
        info, std::regex("Title: +Single line format, with localities - THREE.GED\n")))
        << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Creator: +MRT PRINT\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +595 x 842 pts \\(A4\\)"))) << info;
    std::string text = run_capture("pdftotext -layout " + pdf + " -");
    EXPECT_NE(text.find("SS Death Index - VOR CD Rom - Page:"), std::string::npos) << text;
    EXPECT_NE(text.find("FILE: THREE.GED"), std::string::npos) << text;
    EXPECT_NE(text.find("Benefit Localities"), std::string::npos) << text;
    EXPECT_NE(text.find("CLEMENS, A"), std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("Total:\\s+3\\b"))) << text;
    run.keys({"Escape"});
    EXPECT_TRUE(run.wait_ended(8000));
}
