// The creation step: which tables it makes, their bytes, the zip database's
// creation and re-indexing, and the status texts at (12, 36).
#include "engine/createit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/headless.h"
#include "platform/table.h"
#include "platform/zipindex.h"
#include "support/files.h"
#include "support/scratch_dir.h"

namespace {
namespace fs = std::filesystem;

using support::read_bytes;

// A character field of an expected table; the type is always C, so name and width are enough.
struct Col {
    const char* name;
    int width;
};

// The bytes an empty table with these character fields must have, written
// out by hand from the file format: header, descriptors, 0x0D 0x00, 0x1A.
std::string expected_empty_table(const std::vector<Col>& cols) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // 32 bytes of header, 32 per descriptor and the two bytes 0x0D 0x00. The ten fields of MRTDBF
    // give 32 * 11 + 2 = 354, stored low byte first as 0x62 0x01.
    int header_length = 32 * (int(cols.size()) + 1) + 2;
    // Starts at 1 for the deletion flag that precedes the fields of a record, so widths 5 and 50
    // give 56.
    int record_length = 1;
    for (const Col& c : cols) record_length += c.width;
    std::string b(32, '\0');
    b[0] = 3;
    // tm_year already counts from 1900, as the header's year byte does, while tm_mon starts at 0
    // and needs the 1 added.
    b[1] = char(tm.tm_year);
    b[2] = char(tm.tm_mon + 1);
    b[3] = char(tm.tm_mday);
    b[8] = char(header_length & 0xFF);
    b[9] = char(header_length >> 8);
    b[10] = char(record_length & 0xFF);
    b[11] = char(record_length >> 8);
    b[29] = 1;  // language driver: code page 437
    for (const Col& c : cols) {
        std::string d(32, '\0');
        std::string name = c.name;
        // Overwrites just the name's own length, so the descriptor stays 32 bytes and the rest of
        // the name field stays NUL.
        d.replace(0, name.size(), name);
        d[11] = 'C';
        d[16] = char(c.width);
        b += d;
    }
    // The explicit length is needed because the literal contains a NUL, at which a plain C string
    // would end.
    b += std::string("\x0D\x00\x1A", 3);
    return b;
}

const std::vector<Col> MRTDBF_COLS = {
    {"LASTNAME", 20},  {"FIRSTNAME", 10}, {"SSNO", 11},      {"BIRTHDATE", 11}, {"DEATHDATE", 11},
    {"AGEATDEATH", 2}, {"BIRTHSTATE", 2}, {"DEATHSTATE", 2}, {"RESZIP", 5},     {"BENZIP", 5}};

class CreateIt : public support::ScratchDir {
protected:
    // The shared state and the headless screen outlive a test, so both are reset here; otherwise
    // an earlier test's settings or status text could decide a result. The colour set last is the
    // one the status text is checked against.
    void SetUp() override {
        ScratchDir::SetUp();
        headless_reset();
        G = SharedState{};
        set_color("+w/g");
    }
    // The 27 columns from column 36, the full width of the padded status texts.
    std::string status_text() { return row_text(12).substr(36, 27); }
};

TEST_F(CreateIt, FirstRunMakesEveryTableByteExactly) {
    G.ASCIIMAKE = "Y";
    CREATEIT();
    EXPECT_EQ(status_text(), "    Creating Zip File.     ");
    EXPECT_EQ(cell_at(12, 36).attr, color_pair_attr("+w/g"));

    EXPECT_EQ(read_bytes("MRTZIP.DBF"), expected_empty_table({{"ZIPMRT", 5}, {"ZIPDESC", 50}}));
    EXPECT_EQ(read_bytes("MRT.DBF"), expected_empty_table({{"LINER", 60}}));
    EXPECT_EQ(read_bytes("ASCTEMP.DBF"), expected_empty_table({{"LINER2", 130}}));
    EXPECT_EQ(read_bytes("MRTDBF.DBF"), expected_empty_table(MRTDBF_COLS));
    // The structure table is a working file of the step and must be gone when it ends.
    EXPECT_FALSE(fs::exists("TEMPLATE.DBF"));

    // Record lengths as the table module reads them back.
    for (auto [file, length] : std::vector<std::pair<const char*, int>>{
             {"MRT.DBF", 61}, {"ASCTEMP.DBF", 131}, {"MRTDBF.DBF", 80}, {"MRTZIP.DBF", 56}}) {
        Table* t = tbl_open_read(file);
        EXPECT_EQ(tbl_record_length(t), length) << file;
        EXPECT_EQ(tbl_count(t), 0) << file;
        tbl_close(t);
    }
    // The index exists and is valid for the empty table.
    ASSERT_TRUE(fs::exists("MRTZIP.NTX"));
    ZipDb* z = zipdb_open(false);
    EXPECT_TRUE(zipdb_eof(z));
    zipdb_close(z);
}

TEST_F(CreateIt, OutputTableOnlyWhenAFileIsWanted) {
    struct Case {
        const char* ascii;
        const char* dbf;
        bool made;
    };
    for (Case c : {Case{"N", "N", false}, Case{"Y", "N", true}, Case{"N", "Y", true}}) {
        // Without this, the table made for the second case would still be there and the third
        // would pass whatever the call did.
        fs::remove("MRTDBF.DBF");
        G.ASCIIMAKE = c.ascii;
        G.DBFKEEP = c.dbf;
        CREATEIT();
        EXPECT_EQ(fs::exists("MRTDBF.DBF"), c.made) << c.ascii << c.dbf;
        EXPECT_TRUE(fs::exists("ASCTEMP.DBF"));
        EXPECT_FALSE(fs::exists("MRT2.DBF"));  // the text lines need no table
    }
}

TEST_F(CreateIt, WorkTablesOfAnEarlierRunAreReplaced) {
    G.DBFKEEP = "Y";
    CREATEIT();
    for (const char* f : {"MRT.DBF", "ASCTEMP.DBF", "MRTDBF.DBF"}) {
        Table* t = tbl_open(f);
        // One record in each table makes a leftover visible: a count of 0 after the second run
        // proves that the table was replaced.
        tbl_append_blank(t);
        tbl_close(t);
    }
    // Even a file the step did not make itself is removed if it has the structure table's name.
    std::ofstream("TEMPLATE.DBF") << "a user's file of that name";
    CREATEIT();
    for (const char* f : {"MRT.DBF", "ASCTEMP.DBF", "MRTDBF.DBF"}) {
        Table* t = tbl_open_read(f);
        EXPECT_EQ(tbl_count(t), 0) << f;
        tbl_close(t);
    }
    EXPECT_FALSE(fs::exists("TEMPLATE.DBF"));
}

TEST_F(CreateIt, MissingIndexIsRebuiltAndZipRecordsStay) {
    CREATEIT();
    ZipDb* z = zipdb_open(true);
    // Appended against key order, so that finding 10001 first after the rebuild shows the index's
    // order and not the record order.
    zipdb_append(z, "62704", "Springfield");
    zipdb_append(z, "10001", "New York");
    zipdb_close(z);
    std::string table_before = read_bytes("MRTZIP.DBF");
    fs::remove("MRTZIP.NTX");
    // Marks the status area, so the text read afterwards must come from the next call and not from
    // the first.
    put_text(12, 36, std::string(27, 'x'));

    CREATEIT();
    EXPECT_EQ(status_text(), "   Reindexing Zip File.    ");
    EXPECT_EQ(read_bytes("MRTZIP.DBF"), table_before);
    ASSERT_TRUE(fs::exists("MRTZIP.NTX"));
    z = zipdb_open(false);
    EXPECT_EQ(tbl_get(zipdb_table(z), "ZIPMRT"), "10001");
    // The key is the zip followed directly by the locality, with no separator.
    EXPECT_TRUE(zipdb_seek(z, "62704Springfield"));
    zipdb_close(z);

    // Both files there: nothing is said and nothing changes.
    put_text(12, 36, std::string(27, 'x'));
    std::string index_before = read_bytes("MRTZIP.NTX");
    CREATEIT();
    EXPECT_EQ(status_text(), std::string(27, 'x'));
    EXPECT_EQ(read_bytes("MRTZIP.DBF"), table_before);
    EXPECT_EQ(read_bytes("MRTZIP.NTX"), index_before);
}

TEST_F(CreateIt, LoneIndexIsDeletedAndBothMadeAnew) {
    // The content is no index at all, so the step can succeed only by replacing the file, not by
    // reading it.
    std::ofstream("MRTZIP.NTX") << "left over from a table that is gone";
    CREATEIT();
    EXPECT_EQ(status_text(), "    Creating Zip File.     ");
    EXPECT_EQ(read_bytes("MRTZIP.DBF"), expected_empty_table({{"ZIPMRT", 5}, {"ZIPDESC", 50}}));
    ZipDb* z = zipdb_open(false);
    EXPECT_TRUE(zipdb_eof(z));
    zipdb_close(z);
}
TEST_F(CreateIt, StructureTableRowsAndTheTableMadeFromThem) {
    write_structure_table({{"liner", "c", 60}, {"SSno", "C", 11}, {"AB CD", "C", 7}});
    // A record takes 1 + 10 + 1 + 3 + 3 = 18 bytes: the deletion flag, then the four fields.
    std::string bytes = read_bytes("TEMPLATE.DBF");
    // Header: four fields, two of them numeric 3 wide; 3 records of 18 bytes.
    ASSERT_EQ(bytes.size(), size_t(32 * 5 + 2 + 3 * 18 + 1));
    EXPECT_EQ(bytes[4], 3);
    // Header length 0xA2 = 162 and record length 0x12 = 18, low byte first. The records therefore
    // begin at offsets 162, 180 and 198.
    EXPECT_EQ(bytes.substr(8, 4), std::string("\xA2\x00\x12\x00", 4));
    const char* names[] = {"FIELD_NAME", "FIELD_TYPE", "FIELD_LEN", "FIELD_DEC"};
    const char types[] = {'C', 'C', 'N', 'N'};
    const int widths[] = {10, 1, 3, 3};
    for (int i = 0; i < 4; ++i) {
        std::string d = bytes.substr(size_t(32 + 32 * i), 32);
        std::string name = names[i];
        EXPECT_EQ(d.substr(0, 11), name + std::string(11 - name.size(), '\0'));
        EXPECT_EQ(d[11], types[i]);
        EXPECT_EQ(d[16], char(widths[i]));
        EXPECT_EQ(d.substr(17), std::string(15, '\0'));
    }
    // Names and types are stored as given, lower case and inner blank included; numbers are
    // right-aligned in three places.
    EXPECT_EQ(bytes.substr(162, 18), " liner     c 60  0");
    EXPECT_EQ(bytes.substr(180, 18), " SSno      C 11  0");
    EXPECT_EQ(bytes.substr(198, 18), " AB CD     C  7  0");
    EXPECT_EQ(bytes.back(), '\x1A');

    // Takes its fields from the TEMPLATE.DBF written above, so the order of the two calls matters.
    // Tidying happens here: names and types become upper case, and a name ends at its first blank,
    // so "AB CD" becomes AB and keeps its width of 7.
    create_from_structure_table("NEW.DBF");
    Table* t = tbl_open_read("NEW.DBF");
    // Stops the test on a wrong count, since the checks below index the fields up to 2.
    ASSERT_EQ(tbl_field_count(t), 3);
    EXPECT_EQ(tbl_field(t, 0).name, "LINER");
    EXPECT_EQ(tbl_field(t, 1).name, "SSNO");
    EXPECT_EQ(tbl_field(t, 2).name, "AB");
    EXPECT_EQ(tbl_field(t, 0).type, 'C');
    EXPECT_EQ(tbl_field(t, 0).width, 60);
    EXPECT_EQ(tbl_field(t, 2).width, 7);
    tbl_close(t);
}
}  // namespace
