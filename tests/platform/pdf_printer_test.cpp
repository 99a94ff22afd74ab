// The printer device with a PDF target: MRT_PRINTER naming a .pdf file turns
// what the device would send raw into pages of a PDF.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "engine/numtext.h"
#include "engine/single.h"
#include "platform/pdf_poppler.h"
#include "platform/printer.h"
#include "reports/layouts.h"
#include "reports/reportlines.h"

namespace {

using namespace pdftest;

// Points MRT_PRINTER at the target for one scope, so the same run can go first to a raw file and
// then to a PDF. The destructor unsets the variable instead of restoring an earlier value, so
// these must not be nested.
struct PrinterTarget {
    explicit PrinterTarget(const fs::path& target) { ::setenv("MRT_PRINTER", target.c_str(), 1); }
    ~PrinterTarget() { ::unsetenv("MRT_PRINTER"); }
};

// One layout to print. The set-up string and margin go to the device, while header and person
// build their text from the global G, so G has to be filled before they are called.
struct PathCase {
    const char* name;
    int printtype, type132;
    std::string setup;
    int margin;
    void (*header)();
    std::vector<std::string> (*person)();
};

// Sets the exact width: a shorter string gains blanks, a longer one is cut to n.
std::string pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

// Fills G with person i. Odd numbers take the longer name, and the number and age move with i (i =
// 4 gives age 77), so a lost or swapped person shows up in the comparison.
void set_person(int i) {
    G.CNAME = pad(i % 2 ? "SMITH, JOHN QUINCY" : "CLEMENS, A", 30);
    G.SS = "123-45-" + num_text(6000 + i, 4);
    G.BDATE = "20 JUL 1906";
    G.DDATE = "21 APR 1980";
    G.BPLAC = "MO";
    G.DPLAC = "CA";
    G.AGELSTBD = 73 + i;
    G.NOTEA.assign(50, " ");
    G.NOTEB.assign(50, " ");
    G.NOTEA[0] = pad("63401  HANNIBAL, MARION, MISSOURI", 37);
    G.NOTEA[1] = pad("63402  PALMYRA, MARION, MISSOURI", 37);
    G.NOTEB[0] = "90210  BEVERLY HILLS, LOS ANGELES, CA";
}

std::string made_by(void (*builder)(std::string&)) {
    std::string line;
    builder(line);
    return line;
}

// The trailing empty string prints as a blank line between persons.
std::vector<std::string> vor_person() { return {made_by(vor_line1), made_by(vor_line2), ""}; }
std::vector<std::string> mrt5_person() { return {made_by(mrt5_line)}; }
std::vector<std::string> single_person() {
    return {single_main(G.TYPE132), single_cont(G.TYPE132, G.NOTEA[1], G.NOTEB[1])};
}

// A printing run as the device sees it: set-up line, margin, two pages of
// header and persons, then the end of the run.
void print_run(const PathCase& c) {
    G.PRINTTYPE = c.printtype;
    G.TYPE132 = c.type132;
    G.FILETOUSE = "SAMPLE.GED";
    G.PGCTR = 1;
    printer_on();
    // Sent before the margin is set, so no margin blanks come ahead of the set-up bytes.
    report_line(c.setup);
    set_margin(c.margin);
    for (int page = 0; page < 2; ++page) {
        // Only between pages; the feed that ejects the last page follows the total.
        if (page > 0) form_feed_step();
        c.header();
        for (int i = 0; i < 3; ++i) {
            set_person(page * 3 + i);
            for (const std::string& line : c.person()) report_line(line);
        }
    }
    report_line("");
    report_line("Total: " + num_text(6, 10));
    form_feed_step();
    // Back to 0 so that the next case's set-up line again starts without a margin.
    set_margin(0);
    printer_off();
}

TEST(PdfPrinter, EveryPrintedLayoutThroughTheDevice) {
    const PathCase cases[] = {
        {"VOR text style", 2, 1, std::string{27, '!', 0}, 4, HDR2, vor_person},
        {"VOR text style with localities", 3, 1, "\x0f", 7, HDR3, vor_person},
        {"single line", 4, 1, std::string{27, '!', 4}, 7, HDR5, mrt5_person},
        {"single line with localities, 132", 5, 1, std::string{27, '!', 4}, 1, HDR132,
         single_person},
        {"single line with localities, 160", 5, 2, std::string{27, '!', 5}, 4, HDR, single_person},
    };
    TempDir dir;
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path raw = dir.path / "raw.prn", pdf = dir.path / "Report.Pdf";
        // A plain file target is appended to, so a leftover from the previous case would add its
        // pages to the expected ones.
        fs::remove(raw);
        {
            PrinterTarget target(raw);
            print_run(c);
        }
        {
            PrinterTarget target(pdf);
            ASSERT_TRUE(printer_ready());
            print_run(c);
        }
        // The raw bytes of the same run serve as the reference. Both sides have blank runs
        // collapsed and empty lines dropped, so this compares text and order, not columns.
        std::vector<std::vector<std::string>> expected = raw_pages(support::read_bytes(raw));
        ASSERT_EQ(expected.size(), 2u);
        EXPECT_NE(expected[1][0].find("Page: 2"), std::string::npos);
        EXPECT_EQ(page_count(pdf), 2);
        EXPECT_EQ(layout_pages(pdf), expected);
    }
}

TEST(PdfPrinter, FormFeedWithPrinterOutputOffKeepsTheEarlierReport) {
    // The end of a run cancelled before printing started sends only a form
    // feed: the user's earlier PDF of that name must survive it.
    TempDir dir;
    fs::path pdf = dir.path / "report.PDF";
    { std::ofstream(pdf) << "earlier report"; }
    PrinterTarget target(pdf);
    // The precondition of the case: with output on, the form feed would belong to a real printout.
    ASSERT_FALSE(printer_is_on());
    form_feed_step();
    EXPECT_EQ(support::read_bytes(pdf), "earlier report");
}

TEST(PdfPrinter, ReadyTestOfAPdfTarget) {
    TempDir dir;
    {
        PrinterTarget target(dir.path / "none" / "report.pdf");
        EXPECT_FALSE(printer_ready());
    }
    {
        PrinterTarget target(dir.path / "report.pdf");
        EXPECT_TRUE(printer_ready());
    }
    // The suffix counts in any mix of case, but it must end the name and include the dot.
    EXPECT_TRUE(pdf_target("a.pdf") && pdf_target("/x/B.PDF") && pdf_target("c.Pdf"));
    EXPECT_FALSE(pdf_target("report.pdf.txt") || pdf_target("pdf") || pdf_target("/dev/lp0"));
}

}  // namespace
