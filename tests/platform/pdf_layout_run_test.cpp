// The record loops of the four printed layouts, end of run included, with the
// printer named as a PDF file: the PDF holds the pages and lines the printer
// would have received.
#include <gtest/gtest.h>

#include <string>

#include "engine/single.h"
#include "platform/pdf_poppler.h"
#include "reports/endprint.h"
#include "reports/layout_harness.h"
#include "reports/layouts.h"

namespace {

using namespace pdftest;

class PdfLayoutRun : public layout_harness::RunFolder {
protected:
    struct Case {
        int printtype, type132;
        std::string setup;
        int margin;
    };

    // One whole printing run of the layout on the fixture, to the printer
    // target given.
    void print_run(const Case& c, const fs::path& target) {
        setenv("MRT_PRINTER", target.c_str(), 1);
        G = SharedState{};
        G.PRINTTYPE = c.printtype;
        G.TYPE132 = c.type132;
        open_run(layout_harness::fixture("AWKWARD.GED"));
        start_printer(c.setup, c.margin);
        if (c.printtype == 5) {
            single_loop();
            ENDPRINT();
        } else if (c.printtype == 2) {
            MRT2();
        } else if (c.printtype == 3) {
            MRT3();
        } else {
            MRT5();
        }
        ASSERT_FALSE(printer_is_on());
    }
};

TEST_F(PdfLayoutRun, EachLayoutsPrintoutAsPdf) {
    const Case cases[] = {
        {2, 1, std::string{27, '!', 0}, 4}, {3, 1, "\x0f", 7},
        {4, 1, std::string{27, '!', 4}, 7}, {5, 1, std::string{27, '!', 4}, 1},
        {5, 2, std::string{27, '!', 5}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("PRINTTYPE " + std::to_string(c.printtype) + ", TYPE132 " +
                     std::to_string(c.type132));
        fs::path raw = dir / "RAW.PRN", pdf = dir / "REPORT.PDF";
        fs::remove(raw);
        print_run(c, raw);
        print_run(c, pdf);
        std::string bytes = layout_harness::slurp(raw);
        std::vector<std::vector<std::string>> expected = raw_pages(bytes);
        ASSERT_GE(expected.size(), 2u);
        // The run ends with a form feed: one page for each.
        EXPECT_EQ(page_count(pdf), int(std::count(bytes.begin(), bytes.end(), '\f')));
        EXPECT_EQ(layout_pages(pdf), expected);
        EXPECT_NE(expected.back().back().find("Total:"), std::string::npos);
    }
}

}  // namespace
