// A table read while a helper thread still fills it: the reader sees every
// record the import makes, in order, waits for those not yet written, ends
// where the import ended, and a failure of the import reaches the reader.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/cells.h"
#include "platform/failure.h"
#include "platform/headless.h"
#include "platform/lines.h"
#include "platform/table.h"
#include "platform/table_feed.h"
#include "platform/table_reader.h"
#include "table_test_util.h"

using tabletest::resident_pages;
using tabletest::ScratchDir;
using tabletest::write_bytes;

namespace {

class TableFeedTest : public ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        headless_reset();
    }
    // Lines of several table blocks, of every length up to the field's.
    static std::string source(int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i) {
            text += "LINE " + std::to_string(i) + std::string(size_t(i % 50), 'x');
            text += i % 7 == 0 ? "\n" : "\r\n";
        }
        return text;
    }
    // Starts the import of IN.TXT into a fresh WORK.DBF and opens the reader.
    // (The feed outlives the tables, which the fixture closes.)
    TableFeed feed;
    Table* start(LinesImportBehind*& job, long expected) { return start(job, expected, feed); }
    static Table* start(LinesImportBehind*& job, long expected, TableFeed& feed) {
        tbl_create("WORK.DBF", {{"LINER", 'C', 60, 0}});
        Table* filling = tbl_open("WORK.DBF");
        job = lines_import_start(filling, "IN.TXT", &feed);
        Table* reading = tbl_open_read("WORK.DBF");
        tbl_follow(reading, &feed, expected);
        tbl_stream_reads(reading);
        return reading;
    }
};

std::string trimmed(std::string_view v) {
    return std::string(v.substr(0, v.find_last_not_of(' ') + 1));
}

}  // namespace

TEST_F(TableFeedTest, ReaderSeesEveryRecordInOrder) {
    const std::string text = source(120000);  // about 7 MB of records
    write_bytes("IN.TXT", text);
    const long lines = lines_count_bytes(text);
    ASSERT_EQ(lines, 120000);
    LinesImportBehind* job = nullptr;
    Table* reading = start(job, lines);
    long n = 0;
    for (tbl_top(reading); !tbl_eof(reading); tbl_next(reading), ++n) {
        const std::string want = "LINE " + std::to_string(n) + std::string(size_t(n % 50), 'x');
        ASSERT_EQ(trimmed(tbl_view(reading, 0)), want) << n;
    }
    EXPECT_EQ(n, lines);
    EXPECT_EQ(lines_import_finish(job, false), lines);
}

TEST_F(TableFeedTest, ReaderEndsWhereTheImportEnded) {
    // More expected than the file gives, and a number not known (-1).
    for (long expected : {80000L, -1L}) {
        write_bytes("IN.TXT", source(50000));
        LinesImportBehind* job = nullptr;
        TableFeed case_feed;
        Table* reading = start(job, expected, case_feed);
        long n = 0;
        for (tbl_top(reading); !tbl_eof(reading); tbl_next(reading)) ++n;
        EXPECT_EQ(n, 50000) << expected;
        EXPECT_EQ(tbl_count(reading), 50000) << expected;
        EXPECT_EQ(lines_import_finish(job, false), 50000);
        tbl_close_all();
    }
}

// The last-line test of a table still being filled, whose number of
// records is not known: a record is there once written, the one after the
// last never, and asking moves no cursor.
TEST_F(TableFeedTest, RecordPresenceWaitsForTheImport) {
    write_bytes("IN.TXT", source(60000));
    LinesImportBehind* job = nullptr;
    Table* reading = start(job, -1);
    tbl_top(reading);
    EXPECT_FALSE(tbl_has_record(reading, 0));
    EXPECT_TRUE(tbl_has_record(reading, 1));
    EXPECT_TRUE(tbl_has_record(reading, 60000));
    EXPECT_FALSE(tbl_has_record(reading, 60001));
    EXPECT_EQ(tbl_recno(reading), 1);
    EXPECT_EQ(trimmed(tbl_view(reading, 0)), "LINE 0");
    EXPECT_EQ(lines_import_finish(job, false), 60000);

    // A step over the end stops at the end, also before the table knows it.
    write_bytes("IN.TXT", source(40000));
    TableFeed second_feed;
    reading = start(job, -1, second_feed);
    tbl_top(reading);
    tbl_skip(reading, 40005);
    EXPECT_EQ(tbl_recno(reading), 40001);
    EXPECT_TRUE(tbl_eof(reading));
    EXPECT_EQ(lines_import_finish(job, false), 40000);
}

TEST_F(TableFeedTest, CountBehindIsPolledUntilItEnds) {
    const std::string text = source(90000);
    write_bytes("IN.TXT", text);
    LinesCountBehind* job = lines_count_start("IN.TXT");
    long lines = -2;
    while (!lines_count_poll(job, lines)) std::this_thread::yield();
    EXPECT_EQ(lines, lines_count_bytes(text));
    // A file that cannot be read gives -1 (the program's own access reports it).
    job = lines_count_start("MISSING.TXT");
    while (!lines_count_poll(job, lines)) std::this_thread::yield();
    EXPECT_EQ(lines, -1);
}

TEST_F(TableFeedTest, RecordLoopReaderFollowsTheImport) {
    struct Case {
        int lines;
        long expected;
    };
    for (Case c : {Case{120000, 120000}, Case{50000, 80000}, Case{70000, -1}}) {
        write_bytes("IN.TXT", source(c.lines));
        LinesImportBehind* job = nullptr;
        TableFeed case_feed;
        Table* reading = start(job, c.expected, case_feed);
        tbl_top(reading);
        TableReader r = tbl_reader(reading);
        long n = 0;
        for (; !reader_eof(r); reader_skip(r), ++n) {
            const std::string want = "LINE " + std::to_string(n) + std::string(size_t(n % 50), 'x');
            ASSERT_EQ(trimmed(reader_view(r)), want) << n;
            ASSERT_EQ(reader_recno(r), n + 1);
        }
        EXPECT_EQ(n, c.lines);
        EXPECT_EQ(reader_view(r), std::string(60, ' '));  // past the end
        EXPECT_EQ(lines_import_finish(job, false), c.lines);
        tbl_close_all();
    }
}

namespace {
// The record test of tbl_drop_behind: true for the line "LINE 300001x"
// (record 300002).
bool line_300001_among(const char* field, size_t width, size_t stride, long n) {
    for (long i = 0; i < n; ++i, field += stride)
        if (std::string_view(field, width).starts_with("LINE 300001x")) return true;
    return false;
}
bool nothing_read_again(const char*, size_t, size_t, long) { return false; }

// The bytes of record r (from 1) of WORK.DBF as the file now holds them.
std::string record_bytes(long r) {
    std::ifstream in("WORK.DBF", std::ios::binary);
    in.seekg(66 + (r - 1) * 61);  // one field: a 66-byte header
    std::string bytes(61, '?');
    in.read(bytes.data(), 61);
    return bytes;
}
}  // namespace

// A reader that gives back what it has left: it reads every record as
// written, with steps of several records over the blocks' edges; the pages
// behind it read as zero bytes, the header and the records still to be read
// stay; after a record that may be read again nothing more goes; and going
// back is refused.
TEST_F(TableFeedTest, ReaderGivesBackTheRecordsItLeft) {
    const std::string zeros(61, '\0');
    for (DropTest test : {nothing_read_again, line_300001_among}) {
        headless_reset();
        write_bytes("IN.TXT", source(700000));  // about 43 MB of records, eleven blocks
        LinesImportBehind* job = nullptr;
        TableFeed case_feed;
        Table* reading = start(job, -1, case_feed);
        tbl_drop_behind(reading, test, 64 << 20);
        tbl_top(reading);
        TableReader r = tbl_reader(reading);
        for (long n = 0; !reader_eof(r); reader_skip(r, n % 5 + 1), n = reader_recno(r) - 1) {
            const std::string want = "LINE " + std::to_string(n) + std::string(size_t(n % 50), 'x');
            ASSERT_EQ(trimmed(reader_view(r)), want) << n;
        }
        EXPECT_EQ(lines_import_finish(job, false), 700000);
        // Nothing of what went stays in memory either. Records go in whole
        // 2 MB spans, and record 100,000 (below) goes, so [2 MB, 8 MB) has
        // gone; more may stay when a busy machine has the read-ahead read a
        // block out of order, which ends the record tests. Checked before
        // the bytes are read, as reading a hole puts zeros in memory.
        const int fd = ::open("WORK.DBF", O_RDONLY);
        EXPECT_EQ(resident_pages(fd, 2 << 20, 8 << 20), 0);
        ::close(fd);
        std::vector<FieldDef> fields;
        ASSERT_EQ(tbl_read_fields("WORK.DBF", fields), 0);
        EXPECT_EQ(fields[0].name, "LINER");
        // A block holds at most 68,759 records: 40,000 and 100,000 lie in
        // blocks before the one of record 300,002.
        EXPECT_EQ(record_bytes(40000), zeros);
        EXPECT_EQ(record_bytes(100000), zeros);
        EXPECT_EQ(record_bytes(700000).substr(0, 17), " LINE 699999xxxxx");
        if (test == line_300001_among) {
            EXPECT_EQ(record_bytes(300002).substr(0, 13), " LINE 300001x");
            EXPECT_EQ(record_bytes(500000).substr(0, 13), " LINE 499999x");
        }
        tbl_top(reading);
        EXPECT_THROW(tbl_view(reading, 0), ProgramEnded);
        EXPECT_NE(row_text(0).find("records already given back"), std::string::npos) << row_text(0);
        tbl_drop_all();
    }
}

// A reader without a record test that steps far ahead, over blocks it never
// reads, gives those records back too once it reads on, and what it reads
// after them; with a test nothing goes from the step on, as nothing tested
// the records stepped over.
TEST_F(TableFeedTest, ReaderWithoutATestGivesBackWhatItSteppedOver) {
    const std::string zeros(61, '\0');
    for (DropTest test : {DropTest(nullptr), DropTest(nothing_read_again)}) {
        headless_reset();
        write_bytes("IN.TXT", source(700000));
        LinesImportBehind* job = nullptr;
        TableFeed case_feed;
        Table* reading = start(job, -1, case_feed);
        tbl_drop_behind(reading, test, 4 << 20);  // the import waits two blocks ahead
        tbl_top(reading);
        TableReader r = tbl_reader(reading);
        ASSERT_EQ(trimmed(reader_view(r)), "LINE 0");
        reader_skip(r, 400000);
        for (long n = 400000; !reader_eof(r); reader_skip(r), ++n)
            ASSERT_EQ(trimmed(reader_view(r)),
                      "LINE " + std::to_string(n) + std::string(size_t(n % 50), 'x'));
        EXPECT_EQ(lines_import_finish(job, false), 700000);
        const bool gone = test == nullptr;
        // What goes lags the reader by up to a batch and a span, so records
        // up to about 28 MB have gone by the end however the blocks fell;
        // [2 MB, 26 MB) is not in memory either.
        if (gone) {
            const int fd = ::open("WORK.DBF", O_RDONLY);
            EXPECT_EQ(resident_pages(fd, 2 << 20, 26 << 20), 0);
            ::close(fd);
        }
        EXPECT_EQ(record_bytes(100000) == zeros, gone);
        EXPECT_EQ(record_bytes(350000) == zeros, gone);
        EXPECT_EQ(record_bytes(450000) == zeros, gone);  // read and left: a test ended at the step
        EXPECT_EQ(record_bytes(700000).substr(0, 17), " LINE 699999xxxxx");
        tbl_drop_all();
    }
}

// The reader that gives back what it has left sets the import its pace:
// the import waits while it is more than the lead ahead of that reader,
// goes on for another reader that waits for records, and ends once the
// reader reads on.
TEST_F(TableFeedTest, ImportKeepsPaceWithTheReaderThatGivesBack) {
    write_bytes("IN.TXT", source(300000));  // about 18 MB of records
    LinesImportBehind* job = nullptr;
    Table* pacing = start(job, -1);
    tbl_drop_behind(pacing, nothing_read_again, 4 << 20);  // two blocks
    tbl_top(pacing);
    EXPECT_EQ(trimmed(tbl_view(pacing, 0)), "LINE 0");
    {
        std::unique_lock<std::mutex> hold(feed.lock);
        feed.changed.wait(hold, [&] { return feed.filling_waits || feed.ended; });
        EXPECT_TRUE(feed.filling_waits);
        EXPECT_FALSE(feed.ended);
        EXPECT_GT(feed.lead, 0);
        EXPECT_LE(feed.written, feed.lead);  // the reader is at record 1
    }
    Table* other = tbl_open_read("WORK.DBF");
    tbl_follow(other, &feed, -1);
    tbl_stream_reads(other);
    long n = 0;
    for (tbl_top(other); !tbl_eof(other); tbl_next(other)) ++n;
    EXPECT_EQ(n, 300000);
    TableReader r = tbl_reader(pacing);
    for (n = 0; !reader_eof(r); reader_skip(r)) ++n;
    EXPECT_EQ(n, 300000);
    EXPECT_EQ(lines_import_finish(job, false), 300000);
}

// Once the feed is unpaced (a reader reads far ahead of the one that gives
// back), the import no longer waits for the reader that gives back, also
// when that reader loads its next blocks.
TEST_F(TableFeedTest, UnpacedImportRunsToTheEnd) {
    write_bytes("IN.TXT", source(300000));  // about 18 MB of records
    LinesImportBehind* job = nullptr;
    Table* pacing = start(job, -1);
    tbl_drop_behind(pacing, nothing_read_again, 4 << 20);  // two blocks
    tbl_feed_unpace(&feed);
    tbl_top(pacing);
    TableReader r = tbl_reader(pacing);
    reader_skip(r, 40000);  // into a later block, which sets the pace again
    EXPECT_EQ(trimmed(reader_view(r)), "LINE 40000");
    {
        std::unique_lock<std::mutex> hold(feed.lock);
        feed.changed.wait(hold, [&] { return feed.filling_waits || feed.ended; });
        EXPECT_TRUE(feed.ended);
        EXPECT_EQ(feed.written, 300000);
        EXPECT_EQ(feed.lead, 0);
    }
    EXPECT_EQ(lines_import_finish(job, false), 300000);
}

TEST_F(TableFeedTest, StoppedImportEndsWithoutReadingOn) {
    write_bytes("IN.TXT", source(200000));
    LinesImportBehind* job = nullptr;
    Table* reading = start(job, 200000);
    tbl_top(reading);
    EXPECT_EQ(trimmed(tbl_view(reading, 0)), "LINE 0");
    EXPECT_LE(lines_import_finish(job, true), 200000);
    tbl_close(reading);  // a read ahead that waited for the import ends too
}

TEST_F(TableFeedTest, FailedImportReachesTheReader) {
    // Whether the number of records is known or not (-1), a failure is not
    // taken for the end of the table.
    for (long expected : {100000L, -1L}) {
        headless_reset();
        write_bytes("IN.TXT", source(100000));  // about 6 MB of records
        LinesImportBehind* job = nullptr;
        TableFeed case_feed;
        signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        lim.rlim_cur = 1024 * 1024;  // as a full disk after 1 MB
        setrlimit(RLIMIT_FSIZE, &lim);
        Table* reading = start(job, expected, case_feed);
        long n = 0;
        bool ended = false;
        try {
            for (tbl_top(reading); !tbl_eof(reading); tbl_next(reading)) {
                tbl_view(reading, 0);
                ++n;
            }
        } catch (const ProgramEnded&) {
            ended = true;
        }
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_TRUE(ended) << expected;
        EXPECT_LT(n, 100000);
        EXPECT_NE(row_text(0).find("Write error WORK.DBF"), std::string::npos) << row_text(0);
        // Reported once: the end of the import does not report it again.
        EXPECT_NO_THROW(lines_import_finish(job, true));
        tbl_drop_all();
    }
}
