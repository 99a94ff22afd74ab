// The end of a run: the printout's total line and eject, the user's ASCII and
// .DBF files made from the run's output tables, and nothing at all after Esc.
// The run's tables are filled here as a record loop fills them, so these
// tests stand on their own.
#include "reports/endprint.h"

#include <sys/stat.h>

#include <cstring>

#include "core/run_tables.h"
#include "engine/createit.h"
#include "engine/run_test_util.h"
#include "platform/failure.h"
#include "platform/keys.h"
#include "platform/lines.h"
#include "platform/table_python.h"

using namespace runtest;

namespace {

struct Person {
    const char* fields[10];  // LASTNAME .. BENZIP, as the output table holds them
    const char* line;        // the 87-character text line (without its padding)
};

std::string pad(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

// The three persons of three.ged.
const Person kPersons[] = {
    {{"CLEMENS", "A", "123-45-6789", "20 JUL 1906", "21 APR 1990", "83", "MO", "CT", "06875",
      "10001"},
     "CLEMENS A                      123-45-6789 MO 20 JUL 1906 CT 21 APR 1990 83 06875 10001"},
    {{"SMITH", "MARY", "987-65-4321", "   JAN 1901", " 3 MAR 2001", "**", "OH", "TX", "", ""},
     "SMITH MARY                     987-65-4321 OH    JAN 1901 TX  3 MAR 2001 **            "},
    {{"", "JOHN", "555-12-3456", " 1 DEC 1950", " 1 JAN 2000", "49", "CN", "AK", "", "99801"},
     " JOHN                          555-12-3456 CN  1 DEC 1950 AK  1 JAN 2000 49       99801"},
};
constexpr int kWidths[10] = {20, 10, 11, 11, 11, 2, 2, 2, 5, 5};

std::string out_record(const Person& p) {
    std::string rec;
    for (int i = 0; i < 10; ++i) rec += pad(p.fields[i], size_t(kWidths[i]));
    return rec;
}

class EndPrint : public RunTest {
protected:
    // What a run leaves for the end step: the work tables, with `persons`
    // reported persons (repeated from the three) in the output table and,
    // for a fixed-width text file, in its lines as the run writes them.
    void fill_run_tables(int persons) {
        CREATEIT();
        tbl_close_all();
        Table* work = tbl_open("MRT.DBF");
        tbl_append_raw(work, "0 HEAD");
        Table* out = tbl_open_exists("MRTDBF.DBF");
        if (text_lines_wanted()) open_text_lines();
        for (int i = 0; i < persons; ++i) {
            const Person& p = kPersons[i % 3];
            if (out) tbl_append_raw(out, out_record(p));
            if (G.LINEOUT) std::memcpy(fixed_lines_next(G.LINEOUT), p.line, std::strlen(p.line));
        }
        close_tables();
    }
    static Table* tbl_open_exists(const char* name) {
        return exists(name) ? tbl_open(name) : nullptr;
    }

    void want_text(const char* name, const char* delim, const char* overwrite) {
        G.ASCIIMAKE = "Y";
        G.ASCNAME = pad(name, 12);
        G.ASCIIWITH = delim;
        G.OWASC = overwrite;
    }
    void want_table(const char* name, const char* overwrite) {
        G.DBFKEEP = "Y";
        G.DBFNAME = pad(name, 12);
        G.OWDBF = overwrite;
    }
    // The last key of a run that was not stopped.
    static void run_went_through() { queue_keys({ENTER}), read_key_nowait(); }
    static void run_stopped() { queue_keys({ESC}), read_key_nowait(); }

    // The records of a table file, as field texts with trailing blanks cut.
    static std::vector<std::vector<std::string>> records(const std::string& path) {
        std::vector<std::vector<std::string>> out;
        Table* t = tbl_open_read(path);
        for (tbl_top(t); !tbl_eof(t); tbl_next(t)) {
            std::vector<std::string> rec;
            for (int i = 0; i < tbl_field_count(t); ++i) {
                std::string v = tbl_get(t, i);
                v.erase(v.find_last_not_of(' ') + 1);
                rec.push_back(v);
            }
            out.push_back(rec);
        }
        tbl_close(t);
        return out;
    }
};

}  // namespace

TEST_F(EndPrint, TextFilesWrittenAnewAndAddedTo) {
    struct Case {
        const char* delim;
        const char* overwrite;
        bool old_file;
        const char* golden;
    } cases[] = {
        {" ", "Y", false, "three_fixed.asc"},   {"\"", "Y", false, "three_delim.asc"},
        {" ", "Y", true, "three_fixed.asc"},  // "Overwrite it"
        {" ", "N", true, "old_plus_fixed.asc"}, {"\"", "N", true, "old_plus_delim.asc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        std::filesystem::remove("OUT.ASC");
        if (c.old_file) write_bytes("OUT.ASC", read_bytes(fixture("old_user.asc")));
        G = SharedState{};
        want_text("OUT.ASC", c.delim, c.overwrite);
        fill_run_tables(3);
        run_went_through();
        ENDPRINT();
        EXPECT_EQ(read_bytes("OUT.ASC"), read_bytes(fixture(c.golden)));
        EXPECT_EQ(G.ACTION, 1);
        EXPECT_TRUE(no_work_tables());
        EXPECT_EQ(std::filesystem::directory_iterator(".")->path().filename().string().find(".new"),
                  std::string::npos);
    }
}

TEST_F(EndPrint, DelimiterOfAnyCharacterAndAnEmptyRun) {
    want_text("OUT.TXT", ",", "Y");
    fill_run_tables(1);
    run_went_through();
    ENDPRINT();
    EXPECT_EQ(read_bytes("OUT.TXT"), ",CLEMENS,,,A,,,123-45-6789,,,20 JUL 1906,,,21 APR "
                                     "1990,,,83,,,MO,,,CT,,,06875,,,10001,\r\n\x1a");

    G = SharedState{};
    want_text("NONE.ASC", " ", "Y");
    fill_run_tables(0);
    run_went_through();
    ENDPRINT();
    EXPECT_TRUE(exists("NONE.ASC"));
    EXPECT_EQ(read_bytes("NONE.ASC"), "");
}

TEST_F(EndPrint, CsvNameGivesCsvWhateverTheDelimiter) {
    const std::string header =
        "LASTNAME,FIRSTNAME,SSNO,BIRTHDATE,DEATHDATE,AGEATDEATH,BIRTHSTATE,DEATHSTATE,RESZIP,"
        "BENZIP\r\n";
    const std::string two_rows =
        "CLEMENS,A,123-45-6789,20 JUL 1906,21 APR 1990,83,MO,CT,06875,10001\r\n"
        "SMITH,MARY,987-65-4321,   JAN 1901, 3 MAR 2001,**,OH,TX,,\r\n";
    const std::string csv =
        header + two_rows + ",JOHN,555-12-3456, 1 DEC 1950, 1 JAN 2000,49,CN,AK,,99801\r\n";
    for (const char* delim : {" ", "\"", ";"}) {
        SCOPED_TRACE(delim);
        G = SharedState{};
        want_text("OUT.CSV", delim, "Y");
        fill_run_tables(3);
        run_went_through();
        ENDPRINT();
        EXPECT_EQ(read_bytes("OUT.CSV"), csv);
        EXPECT_TRUE(no_work_tables());
    }

    // Added to (the user's file in lower case): the old rows stay in front,
    // the header is not repeated.
    std::filesystem::rename("OUT.CSV", "out.csv");
    G = SharedState{};
    want_text("OUT.CSV", "\"", "N");
    fill_run_tables(2);
    run_went_through();
    ENDPRINT();
    EXPECT_EQ(read_bytes("out.csv"), csv + two_rows);
    EXPECT_FALSE(exists("OUT.CSV"));
    EXPECT_TRUE(no_work_tables());
}

TEST_F(EndPrint, CsvNotAddedToAFileWithoutItsHeader) {
    const std::string old = read_bytes(fixture("old_user.asc"));
    write_bytes("OUT.CSV", old);
    want_text("OUT.CSV", " ", "N");
    fill_run_tables(3);
    run_went_through();
    EXPECT_THROW(ENDPRINT(), ProgramEnded);
    EXPECT_EQ(read_bytes("OUT.CSV"), old);
    EXPECT_NE(cells_text(0, 0, 80).find("No CSV header line in "), std::string::npos);
    tbl_close_all();
    for (auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path();
}

TEST_F(EndPrint, ExistingFilesAreFoundWhateverTheLetterCase) {
    // The options dialog proposes upper-case names; the user's files may be
    // in lower case. The existing file is the one replaced or added to.
    write_bytes("out.asc", read_bytes(fixture("old_user.asc")));
    want_text("OUT.ASC", " ", "N");
    tbl_create("smith.DBF", {{"LASTNAME", 'C', 20}});
    want_table("SMITH.dbf", "Y");
    fill_run_tables(3);
    run_went_through();
    ENDPRINT();
    EXPECT_EQ(read_bytes("out.asc"), read_bytes(fixture("old_plus_fixed.asc")));
    EXPECT_FALSE(exists("OUT.ASC"));
    EXPECT_FALSE(exists("SMITH.dbf"));
    EXPECT_EQ(records("smith.DBF").size(), 3u);
}

TEST_F(EndPrint, TableFileWrittenAnewIsTheOutputTable) {
    want_table("NAME.dbf", "Y");
    want_text("NAME.ASC", "\"", "Y");  // text and table file of one name part
    fill_run_tables(3);
    std::string made = read_bytes("MRTDBF.DBF");
    run_went_through();
    ENDPRINT();
    EXPECT_EQ(read_bytes("NAME.dbf"), made);
    EXPECT_EQ(read_bytes("NAME.ASC"), read_bytes(fixture("three_delim.asc")));
    auto recs = records("NAME.dbf");
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[1], (std::vector<std::string>{"SMITH", "MARY", "987-65-4321", "   JAN 1901",
                                                 " 3 MAR 2001", "**", "OH", "TX", "", ""}));
    EXPECT_TRUE(no_work_tables());
    EXPECT_EQ(cells_text(12, 36, 27), "    Creating .DBF file.    ");
}

TEST_F(EndPrint, TableFileAddedToByFieldNames) {
    // A table of an earlier run, of other field order and widths and with a
    // field of its own.
    tbl_create("KEEP.DBF",
               {{"NOTES", 'C', 8}, {"BENZIP", 'C', 5}, {"LASTNAME", 'C', 4}, {"SSNO", 'C', 11}});
    Table* t = tbl_open("KEEP.DBF");
    tbl_append_raw(t, "OLD     11111OLD 000-00-0000");
    tbl_close_all();
    want_table("KEEP.DBF", "N");
    fill_run_tables(3);
    run_went_through();
    ENDPRINT();
    auto recs = records("KEEP.DBF");
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[0], (std::vector<std::string>{"OLD", "11111", "OLD", "000-00-0000"}));
    EXPECT_EQ(recs[1], (std::vector<std::string>{"", "10001", "CLEM", "123-45-6789"}));
    EXPECT_EQ(recs[3], (std::vector<std::string>{"", "99801", "", "555-12-3456"}));
    EXPECT_EQ(cells_text(12, 35, 29), "║    Creating .DBF file.    ║");
    EXPECT_EQ(cells_text(13, 36, 27), "  Large files take longer  ");
    EXPECT_TRUE(no_work_tables());
}

TEST_F(EndPrint, EscMakesNoFileAndChangesNone) {
    write_bytes("OUT.ASC", "old text\r\n\x1a");
    tbl_create("OUT.DBF", {{"LASTNAME", 'C', 20}});
    std::string old_table = read_bytes("OUT.DBF");
    want_text("OUT.ASC", " ", "N");
    want_table("OUT.DBF", "N");
    G.FILETOERAS = "X.GED";
    fill_run_tables(3);
    run_stopped();
    ENDPRINT();
    EXPECT_EQ(read_bytes("OUT.ASC"), "old text\r\n\x1a");
    EXPECT_FALSE(exists(".OUT.ASC.new"));  // the lines the run wrote are gone
    EXPECT_EQ(read_bytes("OUT.DBF"), old_table);
    EXPECT_TRUE(no_work_tables());
    EXPECT_EQ(G.FILETOERAS, " ");
    EXPECT_EQ(G.ACTION, 1);
}

TEST_F(EndPrint, PrintoutEndsWithTotalLineAndFormFeed) {
    struct Case {
        int printtype, margin;
        bool stopped;
        const char* bytes;
    } cases[] = {
        {5, 4, false, "\r\n    \r\n    Total:         25\f\r    "},
        {2, 4, true, "\r\n    \r\n    Total:         25\f\r    "},  // also after Esc
        {4, 7, false, "\r\n       \r\n       Total:         25\f\r       "},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(printer_);
        G = SharedState{};
        G.PRINTTYPE = c.printtype;
        G.PROCREC = 25;
        fill_run_tables(0);
        printer_on();
        screen_copy_off();
        set_margin(c.margin);
        c.stopped ? run_stopped() : run_went_through();
        ENDPRINT();
        EXPECT_EQ(printed(), c.bytes);
        EXPECT_FALSE(printer_is_on());
        EXPECT_TRUE(screen_copy_is_on());
        EXPECT_EQ(printer_margin(), 0);
        EXPECT_TRUE(no_work_tables());
    }
}

TEST_F(EndPrint, ScreenListingPrintsNothing) {
    G.PRINTTYPE = 1;
    G.PROCREC = 25;
    fill_run_tables(0);
    run_went_through();
    ENDPRINT();
    EXPECT_FALSE(exists(printer_));
}

using tabletest::FileSizeLimit;

TEST_F(EndPrint, FullDiskLeavesTheUsersFilesAsTheyWere) {
    // The disk fills while the end step writes the text file, or, for new
    // fixed-width lines, while the run writes them (the output table of
    // about 48 KB still fits, the 80 KB of lines do not).
    struct Case {
        const char* overwrite;
        const char* delim;
        bool during_run;
        rlim_t limit;
    } cases[] = {{"Y", " ", true, 64 * 1024},
                 {"N", " ", false, 32 * 1024},
                 {"Y", "\"", false, 32 * 1024},
                 {"N", "\"", false, 32 * 1024}};
    const std::string old_text = read_bytes(fixture("old_user.asc"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.overwrite) + c.delim);
        G = SharedState{};
        write_bytes("OUT.ASC", old_text);
        want_text("OUT.ASC", c.delim, c.overwrite);
        if (c.during_run) {
            FileSizeLimit limit(c.limit);
            EXPECT_THROW(fill_run_tables(600), ProgramEnded);
        } else {
            fill_run_tables(600);  // about 80 KB of lines
            run_went_through();
            FileSizeLimit limit(c.limit);
            EXPECT_THROW(ENDPRINT(), ProgramEnded);
        }
        EXPECT_EQ(read_bytes("OUT.ASC"), old_text);
        tbl_close_all();
        for (auto& e : std::filesystem::directory_iterator("."))
            EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path();
    }
}

TEST_F(EndPrint, AddingToATableUnderAFileSizeLimitLeavesItByteForByte) {
    tbl_create("KEEP.DBF", {{"LASTNAME", 'C', 20}, {"SSNO", 'C', 11}});
    Table* t = tbl_open("KEEP.DBF");
    for (int i = 0; i < 1000; ++i) tbl_append_raw(t, "EARLIER " + std::to_string(i));
    tbl_close_all();
    ::chmod("KEEP.DBF", 0640);
    const std::string before = read_bytes("KEEP.DBF");
    const rlim_t size = before.size();
    // The limit falls inside the copy, right after it, and in the appended records.
    for (rlim_t limit : {rlim_t(8 * 1024), size + 10, size + 40 * 1024}) {
        SCOPED_TRACE(limit);
        want_table("KEEP.DBF", "N");
        fill_run_tables(3000);  // about 96 KB more for KEEP.DBF
        run_went_through();
        {
            FileSizeLimit lim(limit);
            EXPECT_THROW(ENDPRINT(), ProgramEnded);
        }
        tbl_close_all();
        EXPECT_EQ(read_bytes("KEEP.DBF"), before);
        EXPECT_FALSE(exists(".KEEP.DBF.new"));
    }
    want_table("KEEP.DBF", "N");
    fill_run_tables(3);
    run_went_through();
    ENDPRINT();
    struct stat st {};
    ASSERT_EQ(::stat("KEEP.DBF", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    auto recs = records("KEEP.DBF");
    ASSERT_EQ(recs.size(), 1003u);
    EXPECT_EQ(recs[999], (std::vector<std::string>{"EARLIER 999", ""}));
    EXPECT_EQ(recs[1000], (std::vector<std::string>{"CLEMENS", "123-45-6789"}));
    EXPECT_FALSE(exists(".KEEP.DBF.new"));
    std::string out;
    RUN_PYTHON_OR_SKIP("t = dbf.Table('KEEP.DBF')\nt.open()\nprint(len(t), t[-1][1])\nt.close()\n"
                       "d = list(dbfread.DBF('KEEP.DBF'))\nprint(len(d), d[-1]['SSNO'])\n",
                       out);
    EXPECT_EQ(out, "1003 555-12-3456\n1003 555-12-3456\n");
}

TEST_F(EndPrint, CancelledZipPassShowsTheTotalOnTheScreen) {
    // The zip pass ends a printing run before printer output is on: the
    // total goes where the screen copy puts it, the form feed to the printer.
    G.PRINTTYPE = 4;
    G.PROCREC = 0;
    fill_run_tables(0);
    cursor_to(3, 10);
    run_stopped();
    ENDPRINT();
    EXPECT_EQ(printed(), "\f\r");
    EXPECT_EQ(cells_text(5, 0, 17), "Total:          0");
    EXPECT_TRUE(no_work_tables());
}
