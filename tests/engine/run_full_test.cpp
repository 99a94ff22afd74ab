// Whole runs on the headless screen: source file in, listing or printout and
// the user's files out, no work table left behind.
#include <signal.h>
#include <sys/resource.h>

#include "../../bench/gen_ged.h"
#include "app/picker.h"
#include "app/run.h"
#include "engine/run_test_util.h"
#include "platform/keys.h"
#include "platform/zipindex.h"

using namespace runtest;

namespace {

class RunFull : public RunTest {
protected:
    // Options of a path-1 run that makes both files.
    void want_files(const char* delim) {
        G.ASCIIMAKE = "Y";
        G.ASCNAME = "OUT.ASC     ";
        G.ASCIIWITH = delim;
        G.DBFKEEP = "Y";
        G.DBFNAME = "OUT.dbf     ";
    }
    void run(const std::vector<int>& keys) {
        G.ACTION = 3;
        script(keys);
        MRT4();
        EXPECT_EQ(G.ACTION, 1);
        EXPECT_TRUE(no_work_tables());
    }
    static std::vector<std::string> lastnames(const std::string& table) {
        std::vector<std::string> out;
        Table* t = tbl_open_read(table);
        for (tbl_top(t); !tbl_eof(t); tbl_next(t)) {
            std::string v = tbl_get(t, "LASTNAME");
            out.push_back(v.erase(v.find_last_not_of(' ') + 1));
        }
        tbl_close(t);
        return out;
    }
};

std::string fixture_bytes(const char* name) { return read_bytes(fixture(name)); }

}  // namespace

TEST_F(RunFull, ContinuousListingMakesBothFiles) {
    const char* kClemens = "CLEMENS, A              123-45-6789   20 JUL 1906";
    struct Case {
        const char* source;
        const char* delim;
        const char* surname;
        const char* golden;
        std::vector<std::string> persons;
        const char* first_row;
    } cases[] = {
        {"three.ged", " ", "", "three_fixed.asc", {"CLEMENS", "SMITH", ""}, kClemens},
        {"three_lf.ged",
         " ",
         "",
         "three_fixed.asc",
         {"CLEMENS", "SMITH", ""},
         kClemens},  // LF line ends
        {"three.ged", "\"", "", "three_delim.asc", {"CLEMENS", "SMITH", ""}, kClemens},
        {"three.ged",
         " ",
         "SMITHSON",
         "three_smithson_fixed.asc",
         {"SMITH", ""},
         "SMITH, MARY             987-65-4321      JAN 1901"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.golden);
        headless_reset();
        G = SharedState{};
        set_color("+W/B");
        want_files(c.delim);
        G.SURNAME = c.surname;
        pick(fixture(c.source));
        run({ENTER});  // "Continuous"
        EXPECT_EQ(read_bytes("OUT.ASC"), fixture_bytes(c.golden));
        EXPECT_EQ(lastnames("OUT.dbf"), c.persons);
        EXPECT_FALSE(exists(printer_));
        // The last screen of the listing stays; the status line is the run's.
        EXPECT_EQ(cells_text(5, 25, 49), c.first_row);
        EXPECT_EQ(cells_text(24, 39, 22), "< Press ESC to abort >");
        std::filesystem::remove("OUT.ASC");
        std::filesystem::remove("OUT.dbf");
    }
}

TEST_F(RunFull, PausingListingEndsWithItsMessageAndAKey) {
    struct Case {
        int key;
        bool files;  // Esc at the end message discards the output files
    } cases[] = {{ENTER, true}, {ESC, false}};
    for (const Case& c : cases) {
        headless_reset();
        G = SharedState{};
        set_color("+W/B");
        want_files(" ");
        pick(fixture("three.ged"));
        run({DOWN, ENTER, HOLD, c.key});  // "Pause each one", then the end message's key
        EXPECT_EQ(cells_text(24, 23, 54), "<100%,    3 shown - End of Listing - Any key returns >");
        EXPECT_EQ(exists("OUT.ASC"), c.files);
        EXPECT_EQ(exists("OUT.dbf"), c.files);
        EXPECT_EQ(script_left(), 0u);
        std::filesystem::remove("OUT.ASC");
        std::filesystem::remove("OUT.dbf");
    }
}

TEST_F(RunFull, PrintedRunSendsSetUpLayoutAndTotal) {
    struct Case {
        int type132;
        const char* golden;  // the layout's own stream after the set-up line
        std::string setup, end;
    } cases[] = {
        {1, "SINGLE132.PRN", std::string("\r\n\x1b!\x04", 5), "\r\n \r\n Total:         78\f\r "},
        {2, "SINGLE160.PRN", std::string("\r\n\x1b!\x05", 5),
         "\r\n    \r\n    Total:         78\f\r    "},
    };
    const std::string awkward = std::string(MRT_SOURCE_DIR) + "/tests/fixtures/reports/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        headless_reset();
        G = SharedState{};
        set_color("+W/B");
        std::filesystem::remove(printer_);
        G.PRINTTYPE = 5;
        G.TYPE132 = c.type132;
        pick(awkward + "AWKWARD.GED", "AWKWARD.GED");
        run({ENTER});  // the width question, highlight on the last answer
        // The layout's golden stream after its own set-up line.
        std::string layout = read_bytes(awkward + c.golden);
        layout = layout.substr(layout.find(c.setup.substr(2)) + 3);
        EXPECT_EQ(printed(), c.setup + layout + c.end);
        // The progress box: every person counted, the whole table passed.
        EXPECT_EQ(cells_text(7, 30, 19), " Processing...     ");
        EXPECT_EQ(cells_text(8, 30, 16), " Complete  100 %");
        EXPECT_EQ(cells_text(9, 30, 14), " Records    78");
        EXPECT_EQ(G.PROCREC, 78);
        EXPECT_FALSE(printer_is_on());
    }
}

namespace {
std::string generated(long persons) {
    std::string path = "GEN.GED";
    gen::write_death_index(path, persons, 7);
    return path;
}
}  // namespace

TEST_F(RunFull, EscDuringTheRecordLoopMakesNoFile) {
    struct Case {
        int printtype;
        std::vector<int> questions;
    } cases[] = {{1, {ENTER}}, {5, {ENTER}}, {2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printtype);
        headless_reset();
        G = SharedState{};
        set_color("+W/B");
        std::filesystem::remove(printer_);
        write_bytes("OUT.ASC", "earlier\r\n\x1a");
        want_files(" ");
        G.OWASC = "N";
        G.PRINTTYPE = c.printtype;
        G.PROCREC = 0;
        pick(generated(400));
        script(c.questions);
        script_hold(60);  // the user presses Esc while the persons go by
        script_keys({ESC});
        run({});
        EXPECT_GT(G.PROCREC, 0);
        EXPECT_LT(G.PROCREC, 100);
        EXPECT_EQ(read_bytes("OUT.ASC"), "earlier\r\n\x1a");
        EXPECT_FALSE(exists("OUT.dbf"));
        EXPECT_EQ(G.FILETOERAS, " ");
        if (c.printtype != 1) {
            std::string total =
                "Total: " + std::string(10 - std::to_string(G.PROCREC).size(), ' ') +
                std::to_string(G.PROCREC);
            std::string out = printed();
            EXPECT_NE(out.find(total + "\f\r"), std::string::npos);
        }
    }
}

TEST_F(RunFull, AwkwardSourcesRunThrough) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t lines;  // lines of the fixed-width file
    } cases[] = {
        {"the only INDI on the last line", "0 HEAD\r\n0 @I1@ INDI", 0},
        {"a block cut off, no TRLR", "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME A/B/\r\n1 BIRT\r\n", 1},
        {"NUL bytes inside the lines",
         std::string("0 @I1@ IN\0DI\r\n1 NAME A/\0B/\r\n0 TRLR\r\n", 36), 1},
        {"bare CR line ends",
         "0 HEAD\r0 @I1@ INDI\r1 NAME A/B/\r1 BIRT\r2 DATE 1900\r2 PLAC X\r1 DEAT\r"
         "2 DATE 1950\r2 PLAC Y\r1 NOTE SSN: 1\r0 @I2@ INDI\r1 NAME C/D/\r0 TRLR\r",
         2},
        // Short blocks are not in the death-index layout: each is read by its
        // tags and draws no lines of the next one in.
        {"blocks with missing lines",
         "0 @I1@ INDI\r\n1 NAME A/B/\r\n0 @I2@ INDI\r\n1 NAME C/D/\r\n0 TRLR\r\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless_reset();
        G = SharedState{};
        set_color("+W/B");
        want_files(" ");
        write_bytes("SRC.GED", c.bytes);
        pick("SRC.GED");
        run({ENTER});
        std::string text = read_bytes("OUT.ASC");
        EXPECT_EQ(text.size(), c.lines == 0 ? 0 : c.lines * 132 + 1);
        std::filesystem::remove("OUT.ASC");
        std::filesystem::remove("OUT.dbf");
    }
}

TEST_F(RunFull, LongLineWithoutLineEndIsCutNotHeld) {
    // 64 MB on one line: it is loaded as its first 60 characters, without
    // memory that grows with the line.
    {
        std::ofstream out("LONG.GED", std::ios::binary);
        out << "0 @I1@ INDI\r\n1 NAME A/LONG";
        std::string chunk(1 << 20, 'X');
        for (int i = 0; i < 64; ++i) out << chunk;
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    want_files(" ");
    pick("LONG.GED");
    run({ENTER});
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "KB";
    std::string text = read_bytes("OUT.ASC");
    ASSERT_EQ(text.size(), 133u);
    EXPECT_EQ(text.substr(0, 30), " A" + std::string(28, ' '));  // one "/": no surname
}

TEST_F(RunFull, SourceGoneBeforeTheRunGoesToTheErrorRoutine) {
    write_bytes("OUT.ASC", "earlier\r\n\x1a");
    want_files(" ");
    pick("GONE.GED");
    G.ACTION = 3;
    script_keys({ENTER, 'x', 'n'});  // "Continuous", then No at the retry question
    EXPECT_THROW(MRT4(), ProgramEnded);
    EXPECT_EQ(cells_text(0, 0, 5), "Proc ");
    EXPECT_NE(row_text(0).find("GONE.GED"), std::string::npos);
    EXPECT_EQ(cells_text(0, 65, 12), "Retry? (Y/N)");
    EXPECT_EQ(read_bytes("OUT.ASC"), "earlier\r\n\x1a");
    EXPECT_EQ(script_left(), 0u);
}

namespace {
int g_f8_presses = 0;
void count_f8() { ++g_f8_presses; }
void no_op() {}
}  // namespace

TEST_F(RunFull, ZipSwitchIsReleasedOnceTheWorkTableIsFilled) {
    // The main loop binds F8 and F7 around the run.
    bind_hotkey(F8, count_f8);
    bind_hotkey(F7, no_op);
    g_f8_presses = 0;
    want_files(" ");
    pick(generated(20));
    // F8 at the pause question still switches; at the listing's pause it is
    // an ordinary key that lets the listing go on.
    run({F8, DOWN, ENTER, HOLD, F8, HOLD, ENTER});
    EXPECT_EQ(g_f8_presses, 1);
    EXPECT_EQ(hotkey_of(F8), nullptr);
    EXPECT_NE(hotkey_of(F7), nullptr);
    EXPECT_EQ(G.PROCREC, 20);
    EXPECT_TRUE(exists("OUT.ASC"));
}

TEST_F(RunFull, ZipPassRunsWhenSwitchedOnAndEscThereEndsTheRun) {
    want_files(" ");
    G.ZIPACTIVE = true;
    pick(fixture("three.ged"));
    run({ENTER});
    EXPECT_TRUE(exists("OUT.ASC"));
    Table* zips = tbl_open_read("MRTZIP.DBF");
    EXPECT_EQ(tbl_count(zips), 5);  // three localities under 06875, one each under 10001 and 99801
    tbl_close_all();

    std::filesystem::remove("OUT.ASC");
    std::filesystem::remove("OUT.dbf");
    G = SharedState{};
    want_files(" ");
    G.ZIPACTIVE = true;
    pick(generated(300));
    script({ENTER});
    script_hold(20);  // Esc while the pass goes through the lines
    script_keys({ESC});
    run({});
    EXPECT_FALSE(exists("OUT.ASC"));
    EXPECT_FALSE(exists("OUT.dbf"));
    EXPECT_EQ(G.PROCREC, 0);  // no person was read
    zips = tbl_open_read("MRTZIP.DBF");
    EXPECT_GT(tbl_count(zips), 0) << "pairs learned before the Esc stay";
    tbl_close_all();
}

TEST_F(RunFull, WorkTableThatCannotBeCreatedGoesToTheErrorRoutine) {
    write_bytes("OUT.ASC", "earlier\r\n\x1a");
    std::filesystem::create_directory("MRT.DBF");  // in the way of the work table
    want_files(" ");
    pick(fixture("three.ged"));
    G.ACTION = 3;
    script_keys({ENTER, 'n'});
    EXPECT_THROW(MRT4(), ProgramEnded);
    EXPECT_NE(row_text(0).find("MRT.DBF"), std::string::npos) << row_text(0);
    EXPECT_EQ(cells_text(0, 65, 12), "Retry? (Y/N)");
    EXPECT_EQ(read_bytes("OUT.ASC"), "earlier\r\n\x1a");
}

// A full disk while the work table fills (here a file-size limit): the error
// routine ends the program, and the user's earlier file stays as it was.
TEST_F(RunFull, FullDiskWhileLoadingGoesToTheErrorRoutine) {
    write_bytes("OUT.ASC", "earlier\r\n\x1a");
    want_files(" ");
    gen::write_death_index("BIG.GED", 4000, 3);  // about 1.7 MB, 4.7 MB of work table
    pick("BIG.GED", "BIG.GED");
    G.ACTION = 3;
    script_keys({ENTER});  // "Continuous"
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lim = old;
    lim.rlim_cur = 2 * 1024 * 1024;
    setrlimit(RLIMIT_FSIZE, &lim);
    bool ended = false;
    try {
        MRT4();
    } catch (const ProgramEnded&) {
        ended = true;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(ended);
    EXPECT_EQ(cells_text(0, 0, 5), "Proc ");
    EXPECT_NE(row_text(0).find("Write error MRT.DBF"), std::string::npos) << row_text(0);
    EXPECT_EQ(read_bytes("OUT.ASC"), "earlier\r\n\x1a");
}

TEST_F(RunFull, AListedNameOpensByteForByte) {
    // A "\" in a name the folder listed is part of the name; only the typed
    // mask's folder part follows the typed-name rules.
    std::filesystem::create_directories("gen/back");
    write_bytes("gen/back\\slash.GED", fixture_bytes("three.ged"));
    write_bytes("gen/back/slash.GED", "0 HEAD\r\n0 TRLR\r\n");  // no INDI: would end the run
    set_color("+W/B");
    want_files(" ");
    G.MASKTOUSE = "GEN\\*.GED";
    note_pick("back\\slash.GED");
    ASSERT_NO_THROW(run({ENTER})) << row_text(0);  // "Continuous"
    EXPECT_EQ(lastnames("OUT.dbf"), (std::vector<std::string>{"CLEMENS", "SMITH", ""}));
}
