// The printer device: targets from MRT_PRINTER, the ready test, and the
// bytes of the report output stream.
// Before gtest, whose fail_fatal macro would otherwise hide the error routine's.
#include "platform/failure.h"
// clang-format off
#include <gtest/gtest.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/cells.h"
#include "platform/headless.h"
#include "platform/printer.h"
#include "platform/printer_command.h"
#include "support/files.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class PrinterTest : public support::ScratchDir {
protected:
    fs::path dir;
    void SetUp() override {
        ScratchDir::SetUp();
        dir = folder();
        set_margin(0);
    }
    void TearDown() override {
        printer_off();
        unsetenv("MRT_PRINTER");
        ScratchDir::TearDown();
    }
    void target(const std::string& value) { setenv("MRT_PRINTER", value.c_str(), 1); }
    static std::string slurp(const fs::path& p) { return support::read_bytes(p); }

    // One printout, the Retry question answered with `answer`: true when the
    // program ended (N), the question and `said` on rows 0 and 1 checked.
    bool print_answering(char answer, const std::string& printout, const std::string& said) {
        screen_copy_off();
        script_keys({answer});
        bool ended = false;
        try {
            printer_on();
            printer_send(printout);
            printer_off();
        } catch (const ProgramEnded&) {
            ended = true;
            EXPECT_EQ(row_bytes(0).substr(65, 12), "Retry? (Y/N)");
            EXPECT_NE(row_bytes(0).find(", Print error, printer not ready"), std::string::npos)
                << row_bytes(0);
            EXPECT_EQ(row_bytes(1).substr(0, said.size()), said);
            target("/dev/null");  // the program would have ended here
            printer_off();
        }
        screen_copy_on();
        EXPECT_EQ(script_left(), 0u) << "no question asked";
        return ended;
    }
};

TEST_F(PrinterTest, TargetDefaultsToTheParallelPort) {
    unsetenv("MRT_PRINTER");
    EXPECT_EQ(printer_target(), "/dev/lp0");
    target("");
    EXPECT_EQ(printer_target(), "/dev/lp0");
    target("/tmp/x.prn");
    EXPECT_EQ(printer_target(), "/tmp/x.prn");
}

TEST_F(PrinterTest, ReadyTest) {
    target((dir / "new.prn").string());
    EXPECT_TRUE(printer_ready());               // a file in an existing folder
    EXPECT_FALSE(fs::exists(dir / "new.prn"));  // the test creates nothing
    target((dir / "missing" / "new.prn").string());
    EXPECT_FALSE(printer_ready());
    target(dir.string());
    EXPECT_FALSE(printer_ready());  // a folder is no printer
    target("/dev/mrt-no-such-printer");
    EXPECT_FALSE(printer_ready());  // a device must exist
    target("/dev/null");
    EXPECT_TRUE(printer_ready());
    target("|cat");
    EXPECT_TRUE(printer_ready());
    target("|");
    EXPECT_FALSE(printer_ready());
}

TEST_F(PrinterTest, ReadyTestFailsWhereOpeningForPrintingWould) {
    // Each is refused at the start of printing, so it must not pass the test.
    std::vector<std::string> refused = {
        (dir / std::string(300, 'n')).string(),   // a name too long
        (dir / "missing" / "new.prn").string(),   // a folder that is not there
        (dir / "file.prn" / "new.prn").string(),  // a file as the folder
    };
    std::ofstream(dir / "file.prn") << "x";
    if (getuid() != 0) {  // permissions bind everyone but root
        fs::create_directory(dir / "locked");
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        refused.push_back((dir / "locked" / "new.prn").string());
        std::ofstream(dir / "readonly.prn") << "x";
        fs::permissions(dir / "readonly.prn", fs::perms::owner_read);
        refused.push_back((dir / "readonly.prn").string());
    }
    for (const std::string& path : refused) {
        target(path);
        EXPECT_FALSE(printer_ready()) << path;
    }
    if (getuid() != 0) fs::permissions(dir / "locked", fs::perms::owner_all);
    // An existing file passes and keeps its bytes.
    target((dir / "file.prn").string());
    EXPECT_TRUE(printer_ready());
    EXPECT_EQ(slurp(dir / "file.prn"), "x");
}

TEST_F(PrinterTest, FifoWithoutReaderIsNotReady) {
    fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    target(fifo.string());
    EXPECT_FALSE(printer_ready());  // and the test does not block
}

TEST_F(PrinterTest, ReportStreamBytesToAFileAppended) {
    fs::path out = dir / "report.prn";
    { std::ofstream(out, std::ios::binary) << "OLD"; }
    target(out.string());
    screen_copy_off();
    printer_on();
    report_line(std::string("\x1b!\x04", 3));  // set-up bytes with margin 0
    set_margin(4);
    report_line("LINE ONE");
    report_line("");
    form_feed_step();
    report_line("X");
    printer_off();
    screen_copy_on();
    EXPECT_EQ(slurp(out), std::string("OLD\r\n\x1b!\x04", 8) + "\r\n    LINE ONE" + "\r\n    " +
                              "\f\r    " + "\r\n    X");
}

TEST_F(PrinterTest, FormFeedGoesToThePrinterWhilePrinterOutputIsOff) {
    fs::path out = dir / "ff.prn";
    target(out.string());
    set_margin(2);
    report_line("not printed");  // printer output off: nothing for the printer
    form_feed_step();
    EXPECT_EQ(slurp(out), "\f\r  ");
}

TEST_F(PrinterTest, CommandReceivesTheBytes) {
    fs::path out = dir / "piped.prn";
    target("|cat > '" + out.string() + "'");
    printer_on();
    std::string big(200000, 'x');  // more than the buffer holds
    report_line(big);
    printer_off();  // waits for the command to end
    EXPECT_EQ(slurp(out), "\r\n" + big);
}

TEST_F(PrinterTest, LargeStreamToAFileIsComplete) {
    fs::path out = dir / "big.prn";
    target(out.string());
    printer_on();
    set_margin(1);
    for (int i = 0; i < 5000; ++i) report_line("0123456789");
    printer_off();
    EXPECT_EQ(fs::file_size(out), 5000u * 13u);
}

TEST_F(PrinterTest, WriteFailureAsksRetryUntilNo) {
    headless_reset();
    target("/dev/full");  // opens, but every write fails
    printer_on();
    report_line("lost");
    script_keys({'x', 'y', 'n'});  // other keys are ignored; Y retries; N ends
    try {
        printer_flush();
        ADD_FAILURE() << "the failed write returned";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(script_left(), 0u);  // asked twice
    EXPECT_NE(row_bytes(0).find("printer not ready"), std::string::npos) << row_bytes(0);
    EXPECT_EQ(row_bytes(0).substr(65, 12), "Retry? (Y/N)");
    target("/dev/null");  // the program would have ended; let the test close the printer
}

TEST_F(PrinterTest, CommandThatEndsEarlyIsAFailureNotASignal) {
    headless_reset();
    target("|exit 0");  // reads nothing: the pipe breaks
    printer_on();
    script_keys({'n'});
    // More than the pipe holds: the write waits until the command has gone,
    // then fails.
    EXPECT_THROW(report_line(std::string(300000, 'x')),
                 ProgramEnded);  // and SIGPIPE did not end the test
    target("/dev/null");
}

// A print command that fails (exits with a status other than 0, dies of a
// signal, stops reading) gets the Retry question with what it said on row 1;
// N ends the program, Y runs the whole printout again through a new command,
// which here takes it: every byte arrives once.
TEST_F(PrinterTest, FailedCommandAsksRetryAndYRunsThePrintoutAgain) {
    struct Case {
        const char* failing;  // the command's first run
        size_t bytes;         // of the printout
        const char* said;     // row 1 while the question waits
    } cases[] = {
        {"echo 'lp: The printer or class does not exist' >&2; exit 1", 1000,
         "lp: The printer or class does not exist"},
        {"exit 3", 1000, "The print command ended with status 3"},
        {"cat >/dev/null; kill -9 $$", 300000, "The print command ended by signal 9"},
        {"head -c 100 >/dev/null", 300000, "The print command stopped reading"},
        {"head -c 100 >/dev/null; exit 2", 300000, "The print command ended with status 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        fs::path out = dir / "out.prn", tried = dir / "tried";
        std::string printout;
        for (size_t i = 0; printout.size() < c.bytes; ++i) printout += std::to_string(i) + ";";
        for (char answer : {'n', 'y'}) {
            headless_reset();
            fs::remove(out);
            fs::remove(tried);
            // The first run fails; a later one takes the bytes.
            target("|if [ -e '" + tried.string() + "' ]; then cat >>'" + out.string() +
                   "'; else touch '" + tried.string() + "'; " + c.failing + "; fi");
            const bool ended = print_answering(answer, printout, c.said);
            if (answer == 'n') {
                EXPECT_TRUE(ended);
            } else {
                EXPECT_FALSE(ended);
                EXPECT_EQ(slurp(out), printout);
                EXPECT_FALSE(printer_is_on());
            }
        }
    }
}

TEST_F(PrinterTest, CommandThatTakesTheBytesAndEndsWellAsksNothing) {
    headless_reset();
    fs::path out = dir / "out.prn";
    target("|cat >'" + out.string() + "'; echo 'a note' >&2");
    printer_on();
    report_line("ONE");
    printer_off();
    form_feed_step();  // a printout of its own, through a new run
    EXPECT_EQ(slurp(out), "\f\r");
    EXPECT_EQ(row_bytes(0).find("Retry"), std::string::npos);
}

TEST(PrinterCommand, FirstErrorLineIsShortAndPlain) {
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"lp: no such printer\nsecond line\n", "lp: no such printer"},
        {"  \tpadded\r\n", "padded"},
        {"", ""},
        {"\n\nlater", ""},
        {"0123456789ABCDEFGHIJ", "0123456789ABCDEFGHIJ"},
        {"0123456789ABCDEFGHIJK", "0123456789ABCDEFG..."},
    };
    for (const Case& c : cases) EXPECT_EQ(first_error_line(c.text, 20), c.line) << c.text;
}

TEST_F(PrinterTest, ScreenCopyWritesAtTheCursor) {
    headless_reset();
    cursor_to(3, 10);
    set_margin(2);
    report_line("");
    report_line("Total:         25");
    // Each line begins with its line break: the empty line takes row 4.
    EXPECT_EQ(row_bytes(5).substr(0, 19), "  Total:         25");
    EXPECT_EQ(cursor_row(), 5);
    EXPECT_EQ(cursor_col(), 19);
    // At the bottom the screen scrolls up.
    cursor_to(24, 0);
    put_text(24, 0, "ABOVE");
    cursor_to(24, 5);
    report_line("LAST");
    EXPECT_EQ(row_bytes(23).substr(0, 6), "ABOVE ");
    EXPECT_EQ(row_bytes(24).substr(0, 6), "  LAST");
}

// A printout whose stream of numbers shows any byte lost, doubled or moved.
std::string numbered(size_t bytes, const std::string& tag) {
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i) text += tag + std::to_string(i) + ";";
    return text;
}

// Reads a pipe until `want` bytes came (0: until its end), then closes it.
std::string drain(int fd, size_t want) {
    std::string got;
    char buf[4096];
    while (want == 0 || got.size() < want) {
        size_t ask = want == 0 ? sizeof buf : std::min(sizeof buf, want - got.size());
        ssize_t n = ::read(fd, buf, ask);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(buf, size_t(n));
    }
    ::close(fd);
    return got;
}

// A device whose reader goes away before the printout's last write: the
// write fails (the pipe is broken), Retry is asked with the error on row 1,
// and Y delivers the whole printout, from its first byte, to the device
// opened again, where a new reader now waits. The device is /dev/fd/N: the
// test can put a new pipe behind the same name.
TEST_F(PrinterTest, DeviceWhoseLastWriteFailsGetsTheWholePrintoutAgain) {
    const std::string early = numbered(300000, "a"), last = numbered(20000, "b");
    for (char answer : {'n', 'y'}) {
        SCOPED_TRACE(answer);
        headless_reset();
        int first[2], second[2];
        ASSERT_EQ(pipe2(first, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(second, O_CLOEXEC), 0);
        const int node = first[1];
        target("/dev/fd/" + std::to_string(node));
        screen_copy_off();
        std::string first_got, second_got;
        std::thread first_reader([&] { first_got = drain(first[0], early.size()); });
        printer_on();
        printer_send(early);  // goes out while the printout runs
        printer_flush();
        first_reader.join();  // and the reader has gone
        ASSERT_EQ(dup2(second[1], node), node);
        ::close(second[1]);
        std::thread second_reader([&] { second_got = drain(second[0], 0); });
        script_keys({answer});
        bool ended = false;
        try {
            printer_send(last);
            printer_off();
        } catch (const ProgramEnded&) {
            ended = true;
            EXPECT_EQ(row_bytes(0).substr(65, 12), "Retry? (Y/N)");
            EXPECT_EQ(row_bytes(1).substr(0, 16), "Write error (32)");  // EPIPE
            target("/dev/null");  // the program would have ended here
            printer_off();
        }
        ::close(node);
        second_reader.join();
        screen_copy_on();
        EXPECT_EQ(script_left(), 0u) << "no question asked";
        EXPECT_TRUE(first_got == early) << first_got.size() << " bytes";
        EXPECT_EQ(ended, answer == 'n');
        EXPECT_TRUE(second_got == (answer == 'y' ? early + last : ""))
            << second_got.size() << " bytes, from " << second_got.substr(0, 20);
    }
}

// The file-size limit, lifted again as soon as a write of the program's own
// thread meets it (the way a full disk gets room): the writes behind the
// program and the next one fail, later ones go through.
rlimit g_no_limit{};
extern "C" void lift_file_limit(int) { setrlimit(RLIMIT_FSIZE, &g_no_limit); }

// A plain file printer whose last write fails (the file may grow no more):
// Retry with the error on row 1; Y writes the whole printout again, and the
// file holds what it held before and the printout, once.
TEST_F(PrinterTest, PlainFileWhoseLastWriteFailsGetsTheWholePrintoutOnce) {
    const std::string before = "EARLIER\r\n", printout = numbered(50000, "p");
    fs::path file = dir / "limit.prn";
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &g_no_limit), 0);
    struct sigaction lift {
    }, old{};
    lift.sa_handler = lift_file_limit;
    sigemptyset(&lift.sa_mask);
    ASSERT_EQ(sigaction(SIGXFSZ, &lift, &old), 0);
    for (char answer : {'n', 'y'}) {
        SCOPED_TRACE(answer);
        headless_reset();
        support::write_bytes(file, before);
        target(file.string());
        rlimit limit = g_no_limit;
        limit.rlim_cur = before.size() + 20000;  // the printout stops within its bytes
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const bool ended = print_answering(answer, printout, "Write error (27)");  // EFBIG
        setrlimit(RLIMIT_FSIZE, &g_no_limit);
        EXPECT_EQ(ended, answer == 'n');
        if (answer == 'y') {
            const std::string got = slurp(file);
            EXPECT_TRUE(got == before + printout) << got.size() << " bytes";
        }
    }
    sigaction(SIGXFSZ, &old, nullptr);
}

// A long printout into a plain file: the bytes arrive whole and in order,
// the file appended to, whatever buffer size they are written in.
TEST_F(PrinterTest, LongPrintoutIntoAFileArrivesWholeAndInOrder) {
    fs::path file = dir / "long.prn";
    { std::ofstream(file, std::ios::binary) << "EARLIER"; }
    target(file.string());
    screen_copy_off();
    printer_on();
    std::string expected = "EARLIER";
    for (int i = 0; i < 60000; ++i) {
        std::string line = "Line " + std::to_string(i) + std::string(size_t(i % 97), '.');
        report_line(line);
        expected += "\r\n" + line;
        if (i % 7000 == 0) {
            printer_send("\f");
            expected += "\f";
        }
    }
    printer_off();
    screen_copy_on();
    EXPECT_GT(expected.size(), size_t(3) << 20);
    EXPECT_EQ(slurp(file), expected);
}

}  // namespace
