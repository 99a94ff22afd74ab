// Accented names in UTF-8, ANSEL and code page 437 files: converted once as
// the file is loaded, they give the same output; the tables say that their
// text is code page 437, and another reader decodes it.
#include <fstream>

#include "engine/single.h"
#include "gedcom/gedcom_test_util.h"
#include "platform/table_python.h"

using namespace gedtest;

namespace {

class Charsets : public GedRun {
protected:
    struct Out {
        std::vector<std::string> records;
        std::string text, printed;
    };
    Out run_all(const std::string& source) {
        Out out;
        run_to_files(source);
        out.records = layout_harness::table_rows("OUT.DBF");
        out.text = runtest::read_bytes("OUT.ASC");
        std::filesystem::remove("OUT.ASC");
        std::filesystem::remove("OUT.DBF");
        std::filesystem::remove(printer_);
        run_to_files(source, 5);  // the localities are printed
        out.printed = printed();
        return out;
    }
};

}  // namespace

TEST_F(Charsets, UtfEightAnselAndCodePageFilesGiveTheSameBytes) {
    const Out want = run_all(fixture("ACCENTS_CP437.GED"));
    ASSERT_EQ(want.records.size(), 3u);
    EXPECT_EQ(want.records[0].substr(0, 20), "M\x9ALLER" + std::string(14, ' '));
    EXPECT_EQ(want.records[2].substr(0, 30), "GAR\x80ON" + std::string(14, ' ') + "FRAN\x80OIS  ");
    EXPECT_NE(want.printed.find("53703  SAINT-J\x90ROME"), std::string::npos);
    for (const char* name : {"ACCENTS_UTF8.GED", "ACCENTS_ANSEL.GED"}) {
        SCOPED_TRACE(name);
        const Out got = run_all(fixture(name));
        EXPECT_EQ(got.records, want.records);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.printed, want.printed);
    }
}

TEST_F(Charsets, AnotherReaderDecodesTheNamesOfTheProgramsTable) {
    run_to_files(fixture("ACCENTS_UTF8.GED"));
    const std::string header = runtest::read_bytes("OUT.DBF").substr(0, 32);
    EXPECT_EQ(header[29], '\x01');  // the language driver of code page 437
    std::string out;
    RUN_PYTHON_OR_SKIP("t = dbfread.DBF('OUT.DBF', char_decode_errors='strict')\n"
                       "print(t.encoding)\n"
                       "for r in t: print(r['LASTNAME'].rstrip(), r['FIRSTNAME'].rstrip())\n",
                       out);
    EXPECT_EQ(out, "cp437\nMÜLLER HANS\nKOWALSKI LUKASZ\nGARÇON FRANÇOIS\n");
}

TEST_F(Charsets, ATableAddedToKeepsItsOwnCodePage) {
    // A table of another program's, in Windows code page 1252 (driver 0x03).
    tbl_create("OUT.DBF", {{"LASTNAME", 'C', 20, 0}, {"SSNO", 'C', 11, 0}});
    Table* t = tbl_open("OUT.DBF");
    tbl_append_raw(t, "OLDER               000-00-0000");
    tbl_close(t);
    std::string bytes = runtest::read_bytes("OUT.DBF");
    bytes[29] = '\x03';
    runtest::write_bytes("OUT.DBF", bytes);

    headless_reset();
    G = SharedState{};
    set_color("+W/B");
    G.DBFKEEP = "Y";
    G.DBFNAME = "OUT.DBF     ";
    G.OWDBF = "N";  // "Add to it"
    G.ACTION = 3;
    pick(fixture("ACCENTS_CP437.GED"), "SOURCE.GED");
    runtest::script({ENTER});
    MRT4();
    EXPECT_EQ(runtest::read_bytes("OUT.DBF")[29], '\x03');
    EXPECT_EQ(column("OUT.DBF", "LASTNAME"),
              (std::vector<std::string>{"OLDER", "M\x9ALLER", "KOWALSKI", "GAR\x80ON"}));
}
