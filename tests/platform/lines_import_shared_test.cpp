// The line import shared among splitter threads against the import on one
// thread: the same table, byte for byte, for inputs with every special byte
// at the edges of the chunks and of the splitters' blocks, in every
// character set; a reader that follows it sees the records in order; and
// its failures reach the reader as the one-thread import's do.
#include <random>
#include <string>

#include "platform/cells.h"
#include "platform/failure.h"
#include "platform/headless.h"
#include "platform/lines.h"
#include "platform/table.h"
#include "platform/table_feed.h"
#include "platform/textcode.h"
#include "random_lines.h"
#include "table_test_util.h"

using tabletest::read_bytes;
using tabletest::ScratchDir;
using tabletest::write_bytes;
using testlines::random_text;

namespace {

// The bytes of the table that the import of `in` makes, in a fresh table of
// one field `width` wide (after `before` records of its own, when given).
std::string table_of(const std::string& in, int width, TextCode code, const LinesImportShape* shape,
                     const std::string& before = "") {
    write_bytes("IN.TXT", in);
    tbl_create("IMP.DBF", {{"LINER", 'C', width, 0}});
    if (!before.empty()) {
        write_bytes("BEFORE.TXT", before);
        Table* t = tbl_open("IMP.DBF");
        lines_import(t, "BEFORE.TXT");
        tbl_close(t);
    }
    Table* t = tbl_open("IMP.DBF");
    if (shape) {
        TableFeed feed;
        LinesImportBehind* job = lines_import_start(t, "IN.TXT", &feed, code, *shape);
        lines_import_finish(job, false);
    } else {
        lines_import(t, "IN.TXT", code);
    }
    tbl_close(t);
    return read_bytes("IMP.DBF");
}

// Where two tables' bytes first differ, for the message.
size_t first_difference(const std::string& a, const std::string& b) {
    size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    return k;
}

LinesImportShape shape_of(int splitters, size_t first_chunk, size_t chunk, size_t block) {
    LinesImportShape shape;
    shape.splitters = splitters;
    shape.first_chunk = first_chunk;
    shape.chunk = chunk;
    shape.block = block;
    return shape;
}

// The import of `source` into a fresh WORK.DBF started, and a reader of the
// table that follows it.
Table* start_followed(const std::string& source, const LinesImportShape& shape, TableFeed& feed,
                      LinesImportBehind*& job) {
    tbl_create("WORK.DBF", {{"LINER", 'C', 60, 0}});
    Table* filling = tbl_open("WORK.DBF");
    job = lines_import_start(filling, source, &feed, TextCode::Bytes, shape);
    Table* reading = tbl_open_read("WORK.DBF");
    tbl_follow(reading, &feed, -1);
    tbl_stream_reads(reading);
    return reading;
}

class LinesImportShared : public ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        headless_reset();
    }
};

}  // namespace

// Many small random inputs through shapes of tiny chunks and blocks, so that
// the chunk edges and the hand-overs of blocks fall everywhere.
TEST_F(LinesImportShared, GivesTheTableOfTheOneThreadImport) {
    std::mt19937 rng(2024);
    const TextCode codes[] = {TextCode::Bytes, TextCode::Utf8, TextCode::Ansel, TextCode::Cp1252,
                              TextCode::Utf16Le};
    for (int round = 0; round < 240; ++round) {
        const TextCode code = codes[round % std::size(codes)];
        const int width = round % 3 == 0 ? 60 : round % 3 == 1 ? 20 : 130;
        const LinesImportShape shape =
            shape_of(2 + int(rng() % 3), 1 + rng() % 64, 16 + rng() % 400,
                     size_t(width + 1) * (1 + rng() % 6));
        const std::string in = random_text(rng, 2000 + rng() % 20000, round % 4 == 3);
        const std::string want = table_of(in, width, code, nullptr);
        const std::string got = table_of(in, width, code, &shape);
        ASSERT_EQ(got.size(), want.size()) << "round " << round;
        ASSERT_TRUE(got == want) << "round " << round << " first difference at byte "
                                 << first_difference(got, want);
    }
}

// Inputs where the shared import must find its way: a line longer than a
// chunk, lines ended by CR alone (no LF for the chunks to end at), Ctrl-Z
// right before or after a chunk's last LF, no line end at the end, nothing
// at all, and records already in the table.
TEST_F(LinesImportShared, EdgesOfTheChunks) {
    const std::string long_line(3000, 'L');
    std::string cr_only;
    for (int i = 0; i < 400; ++i) cr_only += "CR LINE " + std::to_string(i) + "\r";
    std::string many;
    for (int i = 0; i < 3000; ++i) many += "1 NOTE LINE " + std::to_string(i) + "\r\n";
    struct Case {
        const char* what;
        std::string in;
        std::string before;
    };
    const Case cases[] = {
        {"a line longer than a chunk", many.substr(0, 5000) + long_line + "\r\n" + many, ""},
        {"a long line at the end without an end", many + long_line, ""},
        {"lines ended by CR alone", cr_only, ""},
        {"CR lines after LF lines", many + cr_only + many, ""},
        {"Ctrl-Z before an LF", many.substr(0, 20000) + "\x1A\n" + many, ""},
        {"Ctrl-Z after an LF", many.substr(0, 20000) + "\x1A" + many, ""},
        {"Ctrl-Z in the last piece", many + "tail\x1A" + "dropped\r\n", ""},
        {"no line end at the end", many + "last", ""},
        {"nothing at all", "", ""},
        {"only line ends", std::string(5000, '\n'), ""},
        {"after records already there", many, "one\r\ntwo\r\nthree"},
    };
    const LinesImportShape shape = shape_of(3, 100, 1000, 61 * 40);
    for (const Case& c : cases) {
        const std::string want = table_of(c.in, 60, TextCode::Bytes, nullptr, c.before);
        const std::string got = table_of(c.in, 60, TextCode::Bytes, &shape, c.before);
        EXPECT_TRUE(got == want) << c.what << ": first difference at byte "
                                 << first_difference(got, want) << " of " << want.size();
    }
}

// A reader that follows the import gets every record in order while the
// splitters hand on their blocks out of step with each other.
TEST_F(LinesImportShared, ReaderFollowsInOrder) {
    std::string in;
    for (int i = 0; i < 200000; ++i)
        in += "LINE " + std::to_string(i) + std::string(size_t(i % 40), 'x') + "\r\n";
    write_bytes("IN.TXT", in);
    TableFeed feed;
    LinesImportBehind* job = nullptr;
    Table* reading = start_followed("IN.TXT", shape_of(3, 512, 64 * 1024, 61 * 1000), feed, job);
    long i = 0;
    for (tbl_top(reading); !tbl_eof(reading); tbl_next(reading), ++i) {
        std::string want = "LINE " + std::to_string(i) + std::string(size_t(i % 40), 'x');
        want.resize(60, ' ');
        ASSERT_EQ(tbl_view(reading, 0), want) << "record " << i + 1;
    }
    EXPECT_EQ(i, 200000);
    EXPECT_EQ(lines_import_finish(job, false), 200000);
    tbl_drop_all();
}

// A full disk while the splitters hand on their blocks, and a source that
// cannot be read: the reader meets the failure with the error text, and
// only records the one-thread import would have made come before it.
TEST_F(LinesImportShared, FailuresReachTheReader) {
    std::string in;
    for (int i = 0; i < 100000; ++i) in += "LINE " + std::to_string(i) + "\r\n";
    struct Case {
        const char* what;
        bool full_disk;
        const char* message;
    };
    const Case cases[] = {{"full disk", true, "Write error WORK.DBF"},
                          {"source not readable", false, "Read error"}};
    for (const Case& c : cases) {
        headless_reset();
        write_bytes("IN.TXT", in);
        std::filesystem::create_directory("DIR.TXT");  // opens, but reads fail
        TableFeed feed;
        long n = 0;
        bool ended = false;
        LinesImportBehind* job = nullptr;
        {
            tabletest::FileSizeLimit limit(c.full_disk ? 1024 * 1024 : RLIM_INFINITY);
            Table* reading = start_followed(c.full_disk ? "IN.TXT" : "DIR.TXT",
                                            shape_of(3, 1000, 16 * 1024, 61 * 500), feed, job);
            try {
                for (tbl_top(reading); !tbl_eof(reading); tbl_next(reading), ++n) {
                    std::string want = "LINE " + std::to_string(n);
                    want.resize(60, ' ');
                    ASSERT_EQ(tbl_view(reading, 0), want) << c.what << " record " << n + 1;
                }
            } catch (const ProgramEnded&) {
                ended = true;
            }
        }
        EXPECT_TRUE(ended) << c.what;
        EXPECT_LT(n, 100000) << c.what;
        EXPECT_NE(row_text(0).find(c.message), std::string::npos) << c.what << ": " << row_text(0);
        EXPECT_NO_THROW(lines_import_finish(job, true)) << c.what;  // reported once
        tbl_drop_all();
    }
}
