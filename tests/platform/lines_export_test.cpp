// Fixed-width and delimited text exports.
#include "platform/lines.h"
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
