// Reading a text file's records from the file itself: the records and their
// numbers are those the line import appends to a table, in every character
// set a reader can take, and a reader put at a record's place reads on from
// that record as the import made it.
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/lines.h"
#include "platform/source_lines.h"
#include "platform/table.h"
#include "random_lines.h"
#include "table_test_util.h"

using tabletest::ScratchDir;
using tabletest::write_bytes;

namespace {
using Fields = std::vector<std::string>;

// The first fields, at full width, of the records that the import of IN.TXT
// makes in a fresh table of one field `width` wide.
Fields imported(int width, TextCode code) {
    tbl_create("IMP.DBF", {{"LINER", 'C', width, 0}});
    Table* t = tbl_open("IMP.DBF");
    lines_import(t, "IN.TXT", code);
    tbl_close(t);
    t = tbl_open_read("IMP.DBF");
    Fields out;
    for (tbl_top(t); !tbl_eof(t); tbl_next(t)) out.push_back(tbl_get(t, 0));
    tbl_close(t);
    return out;
}

struct Read {
    Fields fields;
    std::vector<uint64_t> places;
};

// Every record of IN.TXT read from the file, checking the record numbers.
Read read_source(int width, TextCode code, bool keep_places) {
    SourceLines* r = source_lines_open("IN.TXT", code, size_t(width), keep_places);
    Read out;
    for (; !source_lines_eof(*r); source_lines_step(*r)) {
        EXPECT_EQ(r->recno, long(out.fields.size()) + 1);
        out.fields.emplace_back(source_lines_view(*r));
        if (keep_places) out.places.push_back(source_lines_place(*r));
    }
    source_lines_close(r);
    return out;
}

// The records from `place` on, at most `most` of them, read by `r`.
Fields read_from(SourceLines& r, uint64_t place, size_t most) {
    source_lines_seek(r, place);
    Fields out;
    for (; out.size() < most && !source_lines_eof(r); source_lines_step(r))
        out.emplace_back(source_lines_view(r));
    return out;
}

// Compares the file's records, read on and from places, with the import's;
// from every `place_step`-th place the next few records are read again.
void expect_as_imported(const std::string& in, int width, TextCode code, size_t place_step,
                        const std::string& what) {
    write_bytes("IN.TXT", in);
    const Fields want = imported(width, code);
    const Read plain = read_source(width, code, false);
    const Read placed = read_source(width, code, true);
    ASSERT_EQ(plain.fields.size(), want.size()) << what;
    ASSERT_TRUE(plain.fields == want) << what;
    ASSERT_TRUE(placed.fields == want) << what;
    // One reader put at the places forward, backward, and far ahead and
    // back: the bytes it holds from one place serve the next where they can.
    SourceLines* r = source_lines_open("IN.TXT", code, size_t(width), false);
    std::vector<size_t> order;
    for (size_t i = 0; i < want.size(); i += place_step) order.push_back(i);
    for (size_t k = order.size(); k-- > 0;) order.push_back(order[k]);
    for (size_t k = 0; k < std::min<size_t>(want.size() / 2, 200); ++k) {  // far and back
        order.push_back(k);
        order.push_back(k + want.size() / 2);
    }
    for (size_t i : order) {
        const Fields again = read_from(*r, placed.places[i], 3);
        const Fields rest(want.begin() + long(i),
                          want.begin() + long(std::min(i + 3, want.size())));
        ASSERT_TRUE(again == rest) << what << ": from the place of record " << i + 1;
    }
    source_lines_close(r);
}

class SourceLinesTest : public ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        headless_reset();
    }
};

constexpr TextCode CODES[] = {TextCode::Bytes, TextCode::Utf8, TextCode::Ansel, TextCode::Cp1252};

}  // namespace

// The edges one at a time: every line end, NUL within a CR NUL LF, Ctrl-Z,
// a byte-order mark, lines longer than the field, no line end at the end,
// nothing at all, and the character sets' own bytes right before a CR.
TEST_F(SourceLinesTest, EdgesAsTheImportHasThem) {
    const std::string long_line(150, 'x');
    const std::string cases[] = {
        "",
        "\x1A",
        "abc",
        "\n\n\r\r\n",
        "0 HEAD\r\n1 CHAR UTF-8\r\n0 @N1@ NOTE a\r\n1 CONT b\r\n0 TRLR\r\n",
        "a\rb\r\nc\r\0\nd\n\re\r",
        "\xEF\xBB\xBF"
        "0 HEAD\n1 CHAR UTF-8\n0 TRLR\n",
        "one\ntwo\x1Athree\nfour\n",
        long_line + "\n" + long_line + "\r" + long_line,
        "e\xcc\x81\rn\xe2\r\xc3\r\n\xe1\r\xe1"
        "a\n\xff\r",
        std::string("nul\0in\0line\r\0\0\nend", 18),
    };
    for (TextCode code : CODES)
        for (const std::string& in : cases)
            for (int width : {60, 20, 130})
                expect_as_imported(in, width, code, 1,
                                   "set " + std::to_string(int(code)) + " width " +
                                       std::to_string(width) + " input \"" + in + "\"");
}

// Random inputs in every set; the large ones hold many windows of records
// and several reads of the file, with lines running across both.
TEST_F(SourceLinesTest, RandomInputsAsTheImportHasThem) {
    std::mt19937 rng(77);
    for (int round = 0; round < 48; ++round) {
        const TextCode code = CODES[round % std::size(CODES)];
        const int width = round % 3 == 0 ? 60 : round % 3 == 1 ? 20 : 130;
        const size_t size = round % 8 == 7 ? 1500000 : 2000 + rng() % 60000;
        const std::string in = testlines::random_text(rng, size, round % 4 == 3);
        expect_as_imported(in, width, code, size > 100000 ? 97 : 1,
                           "round " + std::to_string(round));
    }
}

// Only a regular file whose line ends its bytes show is read so.
TEST_F(SourceLinesTest, PossibleForRegularFilesOutsideUtf16) {
    write_bytes("IN.TXT", "0 HEAD\n");
    ASSERT_EQ(mkfifo("PIPE.TXT", 0600), 0);
    EXPECT_TRUE(source_lines_possible("IN.TXT", TextCode::Utf8));
    EXPECT_TRUE(source_lines_possible("IN.TXT", TextCode::Bytes));
    EXPECT_FALSE(source_lines_possible("IN.TXT", TextCode::Utf16Le));
    EXPECT_FALSE(source_lines_possible("IN.TXT", TextCode::Utf16Be));
    EXPECT_FALSE(source_lines_possible("PIPE.TXT", TextCode::Bytes));
    EXPECT_FALSE(source_lines_possible("NONE.TXT", TextCode::Bytes));
}
