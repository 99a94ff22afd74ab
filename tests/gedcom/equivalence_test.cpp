// The same persons in the death-index layout and in the standard forms of
// GEDCOM 5.5.1 and 7.0 (pointer and inline notes with CONT and CONC, the
// three forms of the number, events in either order or missing, date
// qualifiers and calendars, lower-case months, other records between and
// after the persons) give the same bytes in every output.
#include "engine/recloop.h"
#include "engine/single.h"
#include "gedcom/gedcom_test_util.h"
#include "reports/layout_harness.h"
#include "reports/layouts.h"

using namespace gedtest;

namespace {

const char* const kStandard[] = {"STANDARD551.GED", "STANDARD70.GED"};

class SameFacts : public GedRun {
protected:
    // A whole run to both files; the files' bytes, the table's records and
    // the listing's rows.
    struct Out {
        std::string text, delimited;
        std::vector<std::string> records;
        std::vector<std::string> rows;
        long tagged = 0;
    };
    Out run_all(const std::string& source) {
        Out out;
        run_to_files(source, 1, "\"");
        out.delimited = runtest::read_bytes("OUT.ASC");
        run_to_files(source);
        out.text = runtest::read_bytes("OUT.ASC");
        out.records = layout_harness::table_rows("OUT.DBF");
        for (int row = 5; row < 12; ++row) out.rows.push_back(runtest::cells_text(row, 25, 49));
        out.tagged = tag_read_persons();
        std::filesystem::remove("OUT.ASC");
        std::filesystem::remove("OUT.DBF");
        return out;
    }
};

}  // namespace

TEST_F(SameFacts, FilesAndListingAreTheSame) {
    const Out want = run_all(fixture("DEATHINDEX.GED"));
    ASSERT_EQ(want.records.size(), 5u);
    EXPECT_EQ(want.tagged, 0);
    for (const char* name : kStandard) {
        SCOPED_TRACE(name);
        const Out got = run_all(fixture(name));
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.delimited, want.delimited);
        EXPECT_EQ(got.records, want.records);
        EXPECT_EQ(got.rows, want.rows);
        EXPECT_EQ(got.tagged, 5);
    }
}

namespace {

class SameStreams : public layout_harness::RunFolder {
protected:
    std::string printed_by(const std::string& source, int printtype, int type132) {
        G = SharedState{};
        G.PRINTTYPE = printtype;
        G.TYPE132 = type132;
        G.ASCIIMAKE = "Y";
        G.ASCIIWITH = " ";
        G.DBFKEEP = "Y";
        open_run(source);
        G.FILETOUSE = "SOURCE.GED";  // the page headers name it
        std::filesystem::remove(printer_file);
        start_printer("", 0);
        if (printtype == 5) single_loop();
        else layout_pass(printtype);
        std::string bytes = printed();
        close_tables();  // waits for the load beside the loop first
        return bytes;
    }
};

}  // namespace

TEST_F(SameStreams, EveryLayoutPrintsTheSameBytes) {
    const struct { int printtype, type132; } layouts[] = {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(std::to_string(l.printtype) + "/" + std::to_string(l.type132));
        const std::string want = printed_by(fixture("DEATHINDEX.GED"), l.printtype, l.type132);
        ASSERT_NE(want.find("CLEMENS, A"), std::string::npos);
        for (const char* name : kStandard)
            EXPECT_EQ(printed_by(fixture(name), l.printtype, l.type132), want) << name;
    }
}
