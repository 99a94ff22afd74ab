// A source file without an INDI line ends the program with the error screen,
// and leaves no work table behind.
#include "app/run.h"
#include "platform/failure.h"
#include "run_test_util.h"

using namespace runtest;

namespace {

// Rows 0 to 14 of the screen, one entry per row, so the row loop's 15 must match the length of
// this list. Trailing blanks in an entry don't matter, as the test pads each row to 80 cells.
const char* const kErrorScreen[] = {
    "",
    "Problem reading the source file.",
    "Can not locate an \"INDI\" line to begin processing.",
    "For example, the beginning of the .GED file should look like this:",
    "",
    "0 HEAD                  ",
    "1 SOUR SSDF            ",
    "1 DEST DISKETTE       ",
    "0 @I1@ INDI          ",
    "1 NAME A/CLEMENS/   ",
    "1 BIRT             ",
    "2 DATE 20 JUL 1906",
    "",
    "Never found that beginning \"INDI\", try again...",
    "",
};

std::string binary_noise() {
    std::string s;
    // "%" binds before "|", so each byte lands in 0x80..0xFF: i = 0 gives 0x87, i = 1 gives 0x8A.
    // That also rules out line ends and Ctrl-Z in this stretch.
    for (int i = 0; i < 5000; ++i) s += char((i * 131 + 7) % 256 | 0x80);  // no ASCII letters
    // The explicit length keeps the leading NUL; without it the string would be empty.
    for (int i = 0; i < 40; ++i) s += std::string("\0\r\n\x01", 4);
    return s;
}

class RunNoIndi : public RunTest {};

}  // namespace

TEST_F(RunNoIndi, ErrorScreenEndsTheProgram) {
    // The Ctrl-Z literal is split because a hex escape would otherwise swallow the "0" after it.
    struct Case {
        const char* what;
        std::string bytes;
        int printtype;
    } cases[] = {
        {"empty file", "", 1},
        {"header and trailer only", "0 HEAD\r\n1 SOUR SSDF\r\n0 TRLR\r\n", 1},
        {"INDI after Ctrl-Z",
         "0 HEAD\r\n\x1a"
         "0 @I1@ INDI\r\n",
         1},
        {"binary data and NUL bytes", binary_noise(), 1},
        {"lone LF line ends, no INDI", "0 HEAD\n1 SOUR SSDF\n0 TRLR\n", 1},
        {"printing path", "0 HEAD\r\n0 TRLR\r\n", 4},
    };
    for (const Case& c : cases) {
        // SetUp() runs once per test, not per case, so screen and shared state are renewed here.
        headless_reset();
        G = SharedState{};
        G.ACTION = 3;
        G.PRINTTYPE = c.printtype;
        // Both output files are requested, so their absence at the end proves something.
        G.ASCIIMAKE = "Y";
        G.DBFKEEP = "Y";
        G.ASCNAME = "OUT.ASC";
        G.DBFNAME = "OUT.dbf";
        set_color("+W/B");
        write_bytes("SRC.GED", c.bytes);
        pick("SRC.GED");
        script_keys({DOWN, ENTER});  // pause each screen (path 1)
        // Stays -1 if MRT4() returns normally, which fails the status check.
        int status = -1;
        try {
            MRT4();
        } catch (const ProgramEnded& e) {
            status = e.status;
        }
        EXPECT_EQ(status, 1) << c.what;
        for (int row = 0; row < 15; ++row)
            EXPECT_EQ(row_text(row), std::string(kErrorScreen[row]) +
                                         std::string(80 - strlen(kErrorScreen[row]), ' '))
                << c.what << " row " << row;
        EXPECT_EQ(cursor_row(), 14);
        EXPECT_EQ(cursor_col(), 0);
        EXPECT_TRUE(no_work_tables()) << c.what;
        EXPECT_FALSE(exists("OUT.ASC"));
        EXPECT_FALSE(exists("OUT.dbf"));
        EXPECT_FALSE(printer_is_on());
        EXPECT_TRUE(screen_copy_is_on());
        if (c.printtype == 4) {
            EXPECT_EQ(printed().substr(0, 5), "\r\n\x1b!\x04") << c.what;
        }
        // Keeps one case's printer bytes out of the next; does nothing when no file was made.
        std::filesystem::remove(printer_);
    }
}
