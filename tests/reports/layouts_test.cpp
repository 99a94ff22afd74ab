// The printed layouts, byte for byte, on a fixture with the awkward persons
// and enough plain ones to break pages; and the output records they append.
#include <gtest/gtest.h>

#include "app/run.h"
#include "engine/single.h"
#include "platform/colour.h"
#include "reports/layout_harness.h"
#include "reports/layouts.h"

namespace {

using layout_harness::expect_golden;
using layout_harness::fixture;

class Layouts : public layout_harness::RunFolder {};

struct LayoutCase {
    int printtype;
    int type132;
    const char* setup;
    int margin;
    const char* golden;
};

TEST_F(Layouts, PrinterStreamsMatchTheGoldenFiles) {
    const LayoutCase cases[] = {
        {2, 1, "\x1b!\x00", 4, "MRT2.PRN"},      {3, 1, "\x0f", 7, "MRT3.PRN"},
        {4, 1, "\x1b!\x04", 7, "MRT5.PRN"},      {5, 1, "\x1b!\x04", 1, "SINGLE132.PRN"},
        {5, 2, "\x1b!\x05", 4, "SINGLE160.PRN"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.golden);
        G = SharedState{};
        G.PRINTTYPE = c.printtype;
        G.TYPE132 = c.type132;
        open_run(fixture("AWKWARD.GED"));
        std::filesystem::remove(printer_file);
        start_printer(
            std::string(c.setup, c.printtype == 2 ? 3 : std::char_traits<char>::length(c.setup)),
            c.margin);
        if (c.printtype == 5) single_loop();
        else layout_pass(c.printtype);
        expect_golden(printed(), c.golden);
        close_tables();
    }
}

TEST_F(Layouts, WholeRunAddsSetUpMarginTotalAndFormFeed) {
    // Through the processing run: its set-up line, then the layout's stream
    // as in the golden file, then the end of the run's total and form feed.
    const struct {
        int printtype;
        const char* golden;
        const char* margin;
    } cases[] = {{2, "MRT2.PRN", "    "}, {3, "MRT3.PRN", "       "}, {4, "MRT5.PRN", "       "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        G = SharedState{};
        headless_reset();
        set_color("+W/B");
        std::filesystem::remove(printer_file);
        G.PRINTTYPE = c.printtype;
        G.READTHIS = fixture("AWKWARD.GED").string();
        G.FILETOUSE = "AWKWARD.GED";
        MRT4();
        const std::string m = c.margin;
        EXPECT_EQ(layout_harness::slurp(printer_file), layout_harness::slurp(fixture(c.golden)) +
                                                           "\r\n" + m + "\r\n" + m +
                                                           "Total:         78" + "\f\r" + m);
        EXPECT_FALSE(printer_is_on());
        EXPECT_EQ(printer_margin(), 0);
        for (const char* work : {"MRT.DBF", "MRT2.DBF", "ASCTEMP.DBF", "MRTDBF.DBF"})
            EXPECT_FALSE(std::filesystem::exists(work)) << work;
    }
}

TEST_F(Layouts, LayoutBlocksAreReadByPositionOthersByTags) {
    // The first block has lines 1-6 of the death-index layout but not 7 and 8:
    // read by position, it draws the second person's first lines in, so the
    // second person is lost; the loop gets back in step at the next record.
    // A record of another type is stepped over whole. The last two blocks
    // are not in the layout: one is cut off by the end of the file, the other
    // has its events the other way round among other tags.
    const std::string ged = "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME ANN/SHORT/\r\n1 BIRT\r\n2 DATE 1 JAN "
                            "1900\r\n2 PLAC Ohio\r\n1 DEAT\r\n2 DATE 2 FEB 1970\r\n"
                            "0 @I2@ INDI\r\n1 NAME BOB/LOST/\r\n1 BIRT\r\n2 DATE 2 FEB 1902\r\n2 "
                            "PLAC Iowa\r\n1 DEAT\r\n"
                            "2 DATE 3 MAR 1970\r\n2 PLAC Utah\r\n1 NOTE SSN: 111-22-3333\r\n"
                            "0 @S1@ SOUR\r\n1 NAME CY/SOURCE/\r\n"
                            "0 @I3@ INDI\r\n1 NAME EVE/TAGS/\r\n1 SEX F\r\n1 DEAT\r\n2 DATE 5 MAY "
                            "1980\r\n2 PLAC Utah\r\n1 BIRT\r\n2 DATE 6 JUN 1906\r\n2 PLAC Iowa\r\n"
                            "1 SSN 444-55-6666\r\n"
                            "0 @I4@ INDI\r\n1 NAME DEE/CUT/\r\n1 BIRT\r\n2 DATE 4 APR 1904";
    std::ofstream(dir / "POS.GED", std::ios::binary) << ged;
    G.PRINTTYPE = 4;
    open_run(dir / "POS.GED");
    start_printer("", 0);
    layout_pass(4);
    std::string out = printed();
    std::vector<std::string> lines;
    for (size_t at = out.find("\r\n"); at != std::string::npos;) {
        size_t next = out.find("\r\n", at + 2);
        lines.push_back(
            out.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2));
        at = next;
    }
    // The set-up line, five header lines, three persons.
    ASSERT_EQ(lines.size(), 1u + 5u + 3u);
    auto b = [](size_t n) { return std::string(n, ' '); };
    // Death place from "0 @I2@ INDI" (no state), number from "1 NAME BOB/LOST/"
    // (no colon: columns 2-12).
    EXPECT_EQ(lines[6], "SHORT, ANN" + b(15) + " " + " NAME BOB/L" + b(4) + "(OH) " +
                            " 1 JAN 1900" + b(5) + "(  ) " + " 2 FEB 1970" + b(3) + "(70)");
    EXPECT_EQ(lines[7], "TAGS, EVE" + b(16) + " " + "444-55-6666" + b(4) + "(IA) " + " 6 JUN 1906" +
                            b(5) + "(UT) " + " 5 MAY 1980" + b(3) + "(73)");
    // The end of the table gives blank fields.
    EXPECT_EQ(lines[8], "CUT, DEE" + b(17) + " " + b(11) + b(4) + "(  ) " + " 4 APR 1904" + b(5) +
                            "(  ) " + b(11) + b(3) + "( 0)");
}

// Opens the fixture with both output tables and runs a layout's pass.
void want_all_tables(int printtype) {
    G.PRINTTYPE = printtype;
    G.ASCIIMAKE = "Y";
    G.ASCNAME = "OUT.ASC";
    G.ASCIIWITH = " ";
    G.DBFKEEP = "Y";
}

TEST_F(Layouts, TextStyleTextLinesCarryWholeZipsAndTheShortName) {
    for (int printtype : {2, 3}) {
        SCOPED_TRACE(printtype);
        G = SharedState{};
        want_all_tables(printtype);
        open_run(fixture("AWKWARD.GED"));
        start_printer("", 0);
        layout_pass(printtype);
        std::vector<std::string> lines = text_lines();
        ASSERT_EQ(lines.size(), 78u);
        auto blanks = [](size_t n) { return std::string(n, ' '); };
        // Residence and benefit zip: the benefit zip starts in column 82.
        EXPECT_EQ(lines[0], "CLEMENS A" + blanks(18) +
                                " 123-45-6789 PA 20 JUL 1906 WV 15 MAR 1990 83 26059   15501  " +
                                blanks(130 - 88));
        // No zips at all: two runs of 5 blanks.
        EXPECT_EQ(lines[1].substr(0, 84), "NONOTES JOHN" + blanks(15) +
                                              " 222-33-4444 OH    JUL 1920 TX  3 AUG 1980 60" +
                                              blanks(11) + " ");
        // A benefit zip but no residence zip: it starts in column 80.
        EXPECT_EQ(lines[2].substr(70, 16), "** " + blanks(5) + " 05401  ");
        // The 30-character name comes whole: the short form cuts nothing.
        EXPECT_EQ(lines[3].substr(0, 31), "ABCDEFGHIJKLMNOPQRSTUVWX ABCD 4");
        EXPECT_EQ(lines[3].substr(75, 15), "50010   83702  ");  // and the columns move
    }
}

TEST_F(Layouts, OutputTableRecords) {
    // The text-style layouts take the last zip of each kind; the single-line
    // layouts the first entry of each list.
    const struct {
        int printtype;
        const char* clemens_zips;
        const char* nozip_zips;
    } cases[] = {{3, "2605915501", "9720197302"}, {4, "2600315501", " PORT97301"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printtype);
        G = SharedState{};
        want_all_tables(c.printtype);
        open_run(fixture("AWKWARD.GED"));
        start_printer("", 0);
        layout_pass(c.printtype);
        std::vector<std::string> rows = records("MRTDBF.DBF");
        ASSERT_EQ(rows.size(), 78u);
        //                  LASTNAME            FIRSTNAME SSNO       BIRTHDATE  DEATHDATE  AG BSDS
        EXPECT_EQ(
            rows[0],
            std::string("CLEMENS             A         123-45-678920 JUL 190615 MAR 199083PAWV") +
                c.clemens_zips);
        EXPECT_EQ(rows[2].substr(20, 60),
                  std::string("OLIVER    333-44-5555   JAN 1850   FEB 1950**MEVT     05401"));
        EXPECT_EQ(rows[4].substr(0, 30),
                  std::string(20, ' ') + std::string(10, ' '));  // no surname, no first name
        EXPECT_EQ(rows[9].substr(69), c.nozip_zips);
    }
}

TEST_F(Layouts, SurnameFilterReportsOnlyMatchingPersons) {
    G.PRINTTYPE = 4;
    G.SURNAME = "ABCD";
    open_run(fixture("AWKWARD.GED"));
    start_printer("", 0);
    layout_pass(4);
    std::string out = printed();
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = out.find("\r\n", at)) != std::string::npos) {
        at += 2;
        std::string line = out.substr(at, out.find("\r", at) - at);
        if (line.size() == 85 && line.rfind("Name ", 0) != 0)
            names.push_back(line.substr(0, 12));  // person lines
    }
    // A person without a surname passes every filter; ABCDE is longer than the filter.
    EXPECT_EQ(names, (std::vector<std::string>{",           ", "ABCD, ANN   ", "ABC, BEN    "}));
}

}  // namespace
