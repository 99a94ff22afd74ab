// The table file on disk: the bytes written, tolerant reading of tables that
// other programs wrote, files that are not tables, and the commit point.
#include <ctime>

#include "platform/failure.h"
#include "platform/table.h"
#include "table_test_util.h"

using tabletest::read_bytes;
using tabletest::ScratchDir;
using tabletest::write_bytes;

namespace {
std::string le16(int v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string le32(long v) {
    return {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
}

std::string descriptor(const std::string& name, char type, int width, int dec = 0,
                       char filler = '\0') {
    std::string d(32, '\0');
    d.replace(0, name.size(), name);
    if (filler)
        std::fill(d.begin() + long(name.size()) + 1, d.begin() + 11,
                  filler);  // garbage after the NUL
    d[11] = type;
    d[16] = char(width);
    d[17] = char(dec);
    return d;
}

// A table as another program may write it: a header of 32 n + 33 bytes
// (no 0x00 after the 0x0D), names with garbage after their NUL, version 0x83,
// a numeric field, no 0x1A, a deleted record.
std::string foreign_table() {
    std::string h = "\x83\x7B\x05\x11" + le32(3) + le16(32 * 3 + 1) + le16(1 + 8 + 4);
    h += std::string(20, '\0');
    h += descriptor("NAME", 'C', 8, 0, 'Z');
    h += descriptor("AGE", 'N', 4, 0);
    h += "\x0D";
    h += " Smith     42";
    h += "*Jones     17";
    h += " Brown      5";
    return h;
}
}  // namespace

class TableFile : public ScratchDir {};

TEST_F(TableFile, WrittenBytesOfHeaderRecordsAndEnd) {
    tbl_create("T.DBF", {{"zip", 'C', 5, 0}, {"DESC", 'C', 3, 0}});
    Table* t = tbl_open("T.DBF");
    tbl_append_blank(t);
    tbl_put(t, "ZIP", "62704");
    tbl_put(t, "DESC", "ABCDEF");  // cut
    tbl_append_blank(t);
    tbl_put(t, 1, "x");  // blank-filled
    tbl_close(t);

    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::string want = std::string(1, '\x03') + char(tm.tm_year) + char(tm.tm_mon + 1) +
                       char(tm.tm_mday) + le32(2) + le16(98) + le16(9) + std::string(17, '\0') +
                       '\x01' + std::string(2, '\0');  // byte 29: code page 437
    want += descriptor("ZIP", 'C', 5) + descriptor("DESC", 'C', 3);
    want += std::string("\x0D\x00", 2);
    want += " 62704ABC";
    want += "      x  ";
    want += "\x1A";
    EXPECT_EQ(read_bytes("T.DBF"), want);

    // Reading and closing without a change leaves the file as it is.
    t = tbl_open("T.DBF");
    EXPECT_EQ(tbl_get(t, 0), "62704");
    tbl_close(t);
    EXPECT_EQ(read_bytes("T.DBF"), want);
}

TEST_F(TableFile, ReadsTablesOtherProgramsWrote) {
    write_bytes("F.DBF", foreign_table());
    Table* t = tbl_open_read("F.DBF");
    ASSERT_EQ(tbl_field_count(t), 2);
    EXPECT_EQ(tbl_field(t, 0).name, "NAME");
    EXPECT_EQ(tbl_field(t, 1).type, 'N');
    ASSERT_EQ(tbl_count(t), 3);
    tbl_goto(t, 2);
    EXPECT_TRUE(tbl_deleted(t));
    EXPECT_EQ(tbl_get(t, "name"), "Jones   ");
    EXPECT_EQ(tbl_get(t, "AGE"), "  17");
    tbl_close(t);

    // Appending keeps the deleted record and ends the file with one 0x1A.
    t = tbl_open("F.DBF");
    tbl_append_blank(t);
    tbl_put(t, "NAME", "Green");
    tbl_close(t);
    std::string after = read_bytes("F.DBF");
    EXPECT_EQ(after.substr(4, 4), le32(4));
    EXPECT_EQ(after.substr(97, 13 * 3), foreign_table().substr(97));
    EXPECT_EQ(after.substr(97 + 39), " Green       \x1A");
}

TEST_F(TableFile, NotATableFailsAndIsLeftUntouched) {
    std::string good = foreign_table();
    std::string wrong_length = good;
    wrong_length[10] = 20;  // record length that the fields do not add up to
    const std::string files[] = {
        "0 HEAD\r\n1 SOUR SSDI\r\n2 VERS 1.0\r\n0 @I1@ INDI\r\n1 NAME John /SMITH/\r\n",  // a .GED
        std::string(10, '\x03'),           // too short
        wrong_length, good.substr(0, 40),  // header cut in the middle of a descriptor
    };
    for (const std::string& bytes : files) {
        write_bytes("X.DBF", bytes);
        EXPECT_THROW(tbl_open("X.DBF"), ProgramEnded);
        EXPECT_THROW(tbl_open_read("X.DBF"), ProgramEnded);
        EXPECT_EQ(read_bytes("X.DBF"), bytes);
    }
}

TEST_F(TableFile, AppendsGoAfterTheCommittedCount) {
    tbl_create("T.DBF", {{"A", 'C', 4, 0}});
    Table* t = tbl_open("T.DBF");
    for (const char* v : {"one", "two"}) tbl_append_raw(t, v);
    tbl_close(t);
    const std::string committed = read_bytes("T.DBF");

    // A run killed before its commit: whole records and a half one after the
    // count. Opening for writing cuts them off; the next append goes at the
    // count, not at the end of the file.
    write_bytes("T.DBF", committed.substr(0, committed.size() - 1) + " xxx yyy zz");
    t = tbl_open_read("T.DBF");
    EXPECT_EQ(tbl_count(t), 2);
    tbl_close(t);
    t = tbl_open("T.DBF");
    EXPECT_EQ(tbl_count(t), 2);
    tbl_close(t);
    EXPECT_EQ(read_bytes("T.DBF"), committed);
    t = tbl_open("T.DBF");
    tbl_append_raw(t, "new");
    tbl_close(t);
    std::string after = read_bytes("T.DBF");
    EXPECT_EQ(after.substr(after.size() - 6), " new \x1A");
    EXPECT_EQ(after.substr(4, 4), le32(3));

    // A truncated file: the count becomes the records present.
    write_bytes("T.DBF", after.substr(0, after.size() - 4));
    t = tbl_open("T.DBF");
    EXPECT_EQ(tbl_count(t), 2);
    tbl_goto(t, 2);
    EXPECT_EQ(tbl_get(t, 0), "two ");
    tbl_close(t);
    EXPECT_EQ(read_bytes("T.DBF"), committed.substr(0, 4) + le32(2) + committed.substr(8));
}

TEST_F(TableFile, SeveralTablesOpenAtOnceAndCloseAll) {
    tbl_create("A.DBF", {{"X", 'C', 2, 0}});
    tbl_create("B.DBF", {{"Y", 'C', 3, 0}});
    Table* a = tbl_open("A.DBF");
    Table* b = tbl_open("B.DBF");
    for (int i = 0; i < 5000; ++i) {  // interleaved, across blocks
        tbl_append_raw(a, std::to_string(i % 100));
        tbl_append_raw(b, std::to_string(i % 1000));
    }
    Table* a2 = tbl_open_read("A.DBF");  // a second handle sees the committed state
    EXPECT_EQ(tbl_count(a2), 0);
    tbl_close_all();
    a = tbl_open_read("A.DBF");
    b = tbl_open_read("B.DBF");
    EXPECT_EQ(tbl_count(a), 5000);
    EXPECT_EQ(tbl_count(b), 5000);
    tbl_goto(a, 4321);
    tbl_goto(b, 4321);
    EXPECT_EQ(tbl_get(a, 0), "20");
    EXPECT_EQ(tbl_get(b, 0), "320");
    tbl_close_all();
}

TEST_F(TableFile, ReadOnlyTableRefusesChangesAndNoRecordMeansNoReplace) {
    tbl_create("T.DBF", {{"A", 'C', 4, 0}});
    Table* t = tbl_open("T.DBF");
    EXPECT_THROW(tbl_put(t, 0, "x"), ProgramEnded);  // at the end: no current record
    tbl_close(t);
    t = tbl_open_read("T.DBF");
    EXPECT_THROW(tbl_append_blank(t), ProgramEnded);
    tbl_close(t);
}

TEST_F(TableFile, CloseWhoseCommitFailsLeavesTheTableToCloseAll) {
    // The records wait in the table's block until the close writes them,
    // which the full disk refuses: the table stays open, and closing all
    // tables afterwards lets its file go.
    tbl_create("FULL.DBF", {{"LINER", 'C', 60}});
    const long before = tabletest::open_files();
    Table* t = tbl_open("FULL.DBF");
    for (int i = 0; i < 100; ++i) tbl_append_raw(t, "LINE");
    {
        tabletest::FileSizeLimit limit(4096);
        EXPECT_THROW(tbl_close(t), ProgramEnded);
    }
    tbl_close_all();
    EXPECT_EQ(tabletest::open_files(), before);
}
