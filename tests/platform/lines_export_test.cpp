// Fixed-width and delimited text exports.
#include "platform/lines.h"

#include <signal.h>

#include <algorithm>
#include <cstring>

#include "platform/cells.h"
#include "platform/failure.h"
#include "platform/headless.h"
#include "platform/table.h"
#include "table_test_util.h"

using tabletest::read_bytes;
using tabletest::ScratchDir;

class LinesExport : public ScratchDir {};

TEST_F(LinesExport, FixedWidthLinesAtFullWidth) {
    tbl_create("MRT2.DBF", {{"LINER2", 'C', 130, 0}});
    Table* t = tbl_open("MRT2.DBF");
    for (const char* l : {"first", "", "third  "}) tbl_append_raw(t, l);
    tbl_close(t);
    lines_export_fixed("MRT2.DBF", "OUT.ASC");
    std::string out = read_bytes("OUT.ASC");
    ASSERT_EQ(out.size(), 397u);  // 3 x (130 + CR LF) + 0x1A
    auto pad = [](std::string s) { return s + std::string(130 - s.size(), ' ') + "\r\n"; };
    EXPECT_EQ(out, pad("first") + pad("") + pad("third") + "\x1A");

    // Several fields: side by side, no separators.
    tbl_create("TWO.DBF", {{"A", 'C', 3, 0}, {"B", 'C', 2, 0}});
    t = tbl_open("TWO.DBF");
    tbl_append_raw(t, "ab xy");
    tbl_close(t);
    lines_export_fixed("TWO.DBF", "TWO.TXT");
    EXPECT_EQ(read_bytes("TWO.TXT"), "ab xy\r\n\x1A");
}

TEST_F(LinesExport, DelimitedFieldsTrimmedOnTheRight) {
    tbl_create("MRTDBF.DBF", {{"LASTNAME", 'C', 20, 0},
                              {"FIRSTNAME", 'C', 10, 0},
                              {"BIRTHDATE", 'C', 11, 0},
                              {"AGEATDEATH", 'C', 2, 0},
                              {"BENZIP", 'C', 5, 0}});
    Table* t = tbl_open("MRTDBF.DBF");
    tbl_append_blank(t);
    for (auto [f, v] : std::vector<std::pair<const char*, const char*>>{
             {"LASTNAME", "SMITH"}, {"BIRTHDATE", " 1 Jan 1900"}, {"AGEATDEATH", " 5"}})
        tbl_put(t, f, v);
    tbl_append_blank(t);
    tbl_put(t, "LASTNAME", "A,B \"C\"");  // never escaped
    tbl_put(t, "BENZIP", "10001");
    tbl_close(t);

    lines_export_delimited("MRTDBF.DBF", "Q.TXT", '"');
    EXPECT_EQ(read_bytes("Q.TXT"), "\"SMITH\",\"\",\" 1 Jan 1900\",\" 5\",\"\"\r\n"
                                   "\"A,B \"C\"\",\"\",\"\",\"\",\"10001\"\r\n\x1A");
    lines_export_delimited("MRTDBF.DBF", "C.TXT", ',');
    EXPECT_EQ(read_bytes("C.TXT"),
              ",SMITH,,,,,, 1 Jan 1900,,, 5,,,,\r\n,A,B \"C\",,,,,,,,,,,,10001,\r\n\x1A");
}

TEST_F(LinesExport, NoRecordsGiveAnEmptyFileReplacingAnOldOne) {
    tbl_create("E.DBF", {{"LINER2", 'C', 130, 0}});
    tabletest::write_bytes("OUT.TXT", "an older, longer file");
    lines_export_fixed("E.DBF", "OUT.TXT");
    EXPECT_EQ(read_bytes("OUT.TXT"), "");
    lines_export_delimited("E.DBF", "OUT.TXT", '"');
    EXPECT_EQ(read_bytes("OUT.TXT"), "");
}

// The lines a run writes as it goes come out as the export of a table of
// the same lines: across the writer's blocks, with a last line that fills
// a block exactly, and without any line.
TEST_F(LinesExport, LinesWrittenAsTheyGoMatchTheTableExport) {
    constexpr size_t width = 130;
    for (long lines : {0L, 3L, 20000L}) {
        SCOPED_TRACE(lines);
        tbl_create("T.DBF", {{"LINER2", 'C', int(width), 0}});
        Table* t = tbl_open("T.DBF");
        FixedLinesOut* out = fixed_lines_open("GOING.ASC", width);
        for (long i = 0; i < lines; ++i) {
            std::string text = "LINE " + std::to_string(i) + std::string(size_t(i % 140), 'x');
            tbl_append_raw(t, text);
            char* line = fixed_lines_next(out);
            std::memcpy(line, text.data(), std::min(text.size(), width));
        }
        tbl_close(t);
        fixed_lines_close(out);
        lines_export_fixed("T.DBF", "TABLE.ASC");
        EXPECT_EQ(read_bytes("GOING.ASC"), read_bytes("TABLE.ASC"));
    }
}

// A write that fails behind the program (a full disk) reaches the error
// routine, by the line that comes next or by the close.
TEST_F(LinesExport, FailedWriteOfLinesAsTheyGoIsReported) {
    headless_reset();
    signal(SIGXFSZ, SIG_IGN);
    for (long lines : {30000L, 100L}) {
        SCOPED_TRACE(lines);
        tabletest::FileSizeLimit limit(2 * 1024);
        FixedLinesOut* out = fixed_lines_open("FULL.ASC", 130);
        bool ended = false, closing = false;
        try {
            for (long i = 0; i < lines; ++i) fixed_lines_next(out)[0] = 'x';
            closing = true;
            fixed_lines_close(out);
        } catch (const ProgramEnded&) {
            ended = true;
            if (!closing) fixed_lines_abandon(out);  // as the program's end does
        }
        EXPECT_TRUE(ended);
        EXPECT_NE(row_text(0).find("FULL.ASC"), std::string::npos) << row_text(0);
    }
}
