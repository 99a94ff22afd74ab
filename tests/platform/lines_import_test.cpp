// The line import: its byte rules, the lone-LF line end, and the fast path
// for ordinary lines agreeing with the byte-by-byte way.
#include <sys/stat.h>

#include <random>

#include "platform/lines.h"
#include "platform/table.h"
#include "table_test_util.h"

using tabletest::ScratchDir;
using tabletest::write_bytes;

namespace {
using Lines = std::vector<std::string>;

// Imports `bytes` into a fresh one-field table of `width` and returns the
// records, trailing blanks removed.
Lines import_bytes(const std::string& bytes, int width, TextCode code = TextCode::Bytes) {
    write_bytes("IN.TXT", bytes);
    tbl_create("IMP.DBF", {{"LINER", 'C', width, 0}});
    Table* t = tbl_open("IMP.DBF");
    long added = lines_import(t, "IN.TXT", code);
    tbl_close(t);
    if (code == TextCode::Bytes) {
        EXPECT_EQ(lines_count("IN.TXT"), added);  // counted without storing, the same number
    }
    t = tbl_open_read("IMP.DBF");
    Lines out;
    for (tbl_top(t); !tbl_eof(t); tbl_next(t)) {
        std::string v = tbl_get(t, 0);
        EXPECT_EQ(v.size(), size_t(width));
        v.erase(v.find_last_not_of(' ') + 1);
        out.push_back(v);
    }
    EXPECT_EQ(added, long(out.size()));
    tbl_close(t);
    return out;
}

Lines trimmed(Lines v) {
    for (std::string& s : v) s.erase(s.find_last_not_of(' ') + 1);
    return v;
}

// A model of the rules, one byte at a time, to hold the import against.
Lines model(const std::string& in, size_t width) {
    Lines out;
    std::string line;
    bool after_cr = false;
    for (char ch : in) {
        auto c = static_cast<unsigned char>(ch);
        if (c == 0x00) continue;
        if (c == 0x1A) break;
        if (c == '\r' || (c == '\n' && !after_cr)) {
            out.push_back(line);
            line.clear();
            after_cr = c == '\r';
            continue;
        }
        if (c == '\n') {
            after_cr = false;
            continue;
        }
        after_cr = false;
        if (line.size() < width) line.push_back(ch);
    }
    if (!line.empty()) out.push_back(line);
    return out;
}
}  // namespace

class LinesImport : public ScratchDir {};

TEST_F(LinesImport, ByteRules) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string in;
        Lines out;
    };
    const std::string l75(75, 'x');
    const Case cases[] = {
        {"CR LF", "0 HEAD\r\n1 SOUR\r\n", {"0 HEAD", "1 SOUR"}},
        {"CR alone", "0 HEAD\r1 SOUR\r", {"0 HEAD", "1 SOUR"}},
        {"LF alone (mended)", "0 HEAD\n1 SOUR\n", {"0 HEAD", "1 SOUR"}},
        {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"last line without end", "a\r\nlast", {"a", "last"}},
        {"empty lines give blank records", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
        {"NUL skipped anywhere", "a\0b\r\0\nc\0\r\n"s, {"ab", "c"}},
        {"Ctrl-Z mid-line keeps the part before",
         "a\r\nbc\x1A"
         "de\r\nf\r\n",
         {"a", "bc"}},
        {"Ctrl-Z at a line start adds nothing", "a\r\n\x1A", {"a"}},
        {"nothing at all", "", {}},
        {"only an end", "\r\n", {""}},
        {"long line cut to the width", l75 + "\r\nb\r\n", {std::string(60, 'x'), "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"CR, CR LF, LF", "a\r\r\n\nb", {"a", "", "", "b"}},
        {"trailing blanks of a line", "ab  \r\n", {"ab"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(import_bytes(c.in, 60), c.out) << c.what;
        EXPECT_EQ(trimmed(lines_split(c.in, 60)), c.out) << c.what;
        EXPECT_EQ(lines_count_bytes(c.in), long(c.out.size())) << c.what;
    }
}

TEST_F(LinesImport, WidthOfTheTargetField) {
    EXPECT_EQ(import_bytes("abcdef\r\nxy\r\n", 4), (Lines{"abcd", "xy"}));
    const std::string l140(140, 'q');
    EXPECT_EQ(import_bytes(l140 + "\r\n" + l140, 130),
              (Lines{std::string(130, 'q'), std::string(130, 'q')}));
}

// Large random inputs: line lengths around the field width and the fast
// path's 64 bytes, every special byte, lines across the read chunks.
TEST_F(LinesImport, LargeInputsMatchTheRules) {
    std::mt19937 rng(42);
    const char specials[] = {'\r', '\n', '\0'};
    for (int width : {60, 130}) {
        for (int round = 0; round < 3; ++round) {
            std::string in;
            while (in.size() < 1500000) {
                int len = int(rng() % 100);
                for (int i = 0; i < len; ++i) in.push_back(char('A' + rng() % 26));
                unsigned pick = unsigned(rng() % 10);
                if (pick < 6) in += "\r\n";
                else if (pick < 8) in += "\n";
                else in.push_back(specials[rng() % 3]);
            }
            if (round == 2)
                in.insert(in.size() - 1000, "tail\x1A"
                                            "dropped");
            Lines want = trimmed(model(in, size_t(width)));
            Lines got = import_bytes(in, width);
            size_t k = 0;
            while (k < got.size() && k < want.size() && got[k] == want[k]) ++k;
            ASSERT_EQ(got.size(), want.size())
                << width << " " << round << " first difference at " << k;
            ASSERT_TRUE(got == want) << width << " " << round << " first difference at line " << k
                                     << ": " << got[k] << " / " << want[k];
            ASSERT_EQ(trimmed(lines_split(in, size_t(width))), want);
            ASSERT_EQ(lines_count_bytes(in), long(want.size()));
        }
    }
}

// Many short lines to the 64 bytes, as in a death-index file (CR LF) or
// another program's (LF): the fast path takes several lines from one look at
// the bytes, and any other special byte among them hands over to the
// byte-by-byte way.
TEST_F(LinesImport, ShortLinesMatchTheRules) {
    std::mt19937 rng(7);
    const char specials[] = {'\r', '\n', '\0', ' ', '\x1A'};
    for (int width : {60, 20}) {
        // Rounds 0 and 1 end lines in CR LF, 2 and 3 in LF, 4 in either;
        // rounds 1, 3 and 4 put other special bytes among them.
        for (int round = 0; round < 5; ++round) {
            const bool others = round % 2 == 1 || round == 4;
            std::string in;
            while (in.size() < 1200000) {
                int len = int(rng() % 30);
                for (int i = 0; i < len; ++i) in.push_back(char('A' + rng() % 26));
                const bool lf = round == 2 || round == 3 || (round == 4 && rng() % 2 == 0);
                // Ctrl-Z, which ends the input, only near the end.
                const unsigned kinds = in.size() > 1100000 ? 5 : 4;
                if (rng() % 20 != 0 || !others) in += lf ? "\n" : "\r\n";
                else in.push_back(specials[rng() % kinds]);
            }
            Lines want = trimmed(model(in, size_t(width)));
            Lines got = import_bytes(in, width);
            size_t k = 0;
            while (k < got.size() && k < want.size() && got[k] == want[k]) ++k;
            ASSERT_EQ(got.size(), want.size())
                << width << " " << round << " first difference at " << k;
            ASSERT_TRUE(got == want) << width << " " << round << " first difference at line " << k;
        }
    }
}

// A UTF-8 file: most of its lines are ASCII and go in without conversion,
// the others are converted; the records are the lines of the converted text,
// also for marks that join a letter across a line end or the read chunks.
TEST_F(LinesImport, Utf8FileGivesTheLinesOfItsConvertedText) {
    std::mt19937 rng(5);
    const char* const pieces[] = {"\u00dc", "e\u0301", "\u0301", "\u0141",
                                  "\u7530", "\xff",    "\xc3"};
    std::string in;
    while (in.size() < 1500000) {
        int len = int(rng() % 40);
        for (int i = 0; i < len; ++i) {
            if (rng() % 50 == 0) in += pieces[rng() % 7];
            else in.push_back(char('A' + rng() % 26));
        }
        in += rng() % 4 == 0 ? "\r\n" : "\n";
    }
    const Lines want = trimmed(lines_split(text_decode_all(TextCode::Utf8, in), 60));
    const Lines got = import_bytes(in, 60, TextCode::Utf8);
    size_t k = 0;
    while (k < got.size() && k < want.size() && got[k] == want[k]) ++k;
    ASSERT_EQ(got.size(), want.size()) << "first difference at " << k;
    ASSERT_TRUE(got == want) << "first difference at line " << k;
}

// A UTF-8 byte-order mark is no text of a UTF-8 file, but three bytes of
// text of a file taken byte for byte: the count of a file that begins with
// one is the number of records its import in that set makes.
TEST_F(LinesImport, ByteOrderMarkCountsAsTheImportTakesIt) {
    using namespace std::string_literals;
    for (TextCode code : {TextCode::Utf8, TextCode::Bytes})
        for (const std::string& in :
             {"\xEF\xBB\xBF"s, "\xEF\xBB\xBF\x1A"s, "\xEF\xBB\xBF\r\n"s, "\xEF\xBB\xBF\0\0\0"s,
              "\xEF\xBB\xBF"
              "0 HEAD\n0 TRLR"s}) {
            const long records = long(import_bytes(in, 60, code).size());
            EXPECT_EQ(lines_count("IN.TXT", code), records) << in << int(code);
            EXPECT_EQ(lines_count_bytes(in, code), records) << in << int(code);
        }
}

// The count without storing, on many short inputs of every special byte in
// every position, across its 16- and 64-byte steps.
TEST(LinesCount, AgreesWithTheRulesOnShortInputs) {
    std::mt19937 rng(11);
    const char alphabet[] = {'A', 'A', 'A', 'A', '\r', '\n', '\r', '\n', '\0', '\x1A'};
    for (int round = 0; round < 20000; ++round) {
        std::string in(rng() % 300, 'A');
        const unsigned specials = rng() % 4;  // how many kinds of bytes stand in it
        for (char& c : in)
            c = alphabet[rng() % (specials == 0 ? 4 : specials == 1 ? 8 : specials == 2 ? 9 : 10)];
        ASSERT_EQ(lines_count_bytes(in), long(model(in, 60).size())) << round;
    }
}

TEST_F(LinesImport, AppendsAfterRecordsAlreadyThere) {
    write_bytes("A.TXT", "one\r\ntwo\r\n");
    write_bytes("B.TXT", "three\n");
    tbl_create("T.DBF", {{"LINER2", 'C', 130, 0}});
    Table* t = tbl_open("T.DBF");
    EXPECT_EQ(lines_import(t, "A.TXT"), 2);
    tbl_close(t);
    t = tbl_open("T.DBF");
    EXPECT_EQ(lines_import(t, "B.TXT"), 1);
    tbl_close(t);
    t = tbl_open_read("T.DBF");
    ASSERT_EQ(tbl_count(t), 3);
    tbl_goto(t, 3);
    EXPECT_EQ(tbl_get(t, 0).substr(0, 6), "three ");
    tbl_close(t);
}

// The room the import asks for ahead of its writes is given back when the
// table is closed: the file takes no more disk space than its bytes need.
TEST_F(LinesImport, ReservedRoomIsGivenBackOnClose) {
    std::string in;
    for (int i = 0; i < 20000; ++i) in += "1 NOTE line " + std::to_string(i) + "\r\n";
    write_bytes("IN.TXT", in);
    tbl_create("IMP.DBF", {{"LINER", 'C', 60, 0}});
    Table* t = tbl_open("IMP.DBF");
    EXPECT_EQ(lines_import(t, "IN.TXT"), 20000);
    tbl_close(t);
    struct stat st {};
    ASSERT_EQ(stat("IMP.DBF", &st), 0);
    EXPECT_EQ(st.st_size, 32 + 32 + 2 + 20000 * 61 + 1);
    EXPECT_LE(int64_t(st.st_blocks) * 512, int64_t(st.st_size) + 64 * 1024);
}

// A long import goes through several blocks written behind the appends:
// every record reads back in its place, also after a second import appends
// to the table (its first block partly filled by the first one).
TEST_F(LinesImport, LongImportsReadBackInOrder) {
    auto line_of = [](int i) { return "2 CONT PLACE NUMBER " + std::to_string(i); };
    std::string first, second;
    for (int i = 0; i < 100000; ++i) first += line_of(i) + "\r\n";
    for (int i = 100000; i < 150000; ++i) second += line_of(i) + "\n";
    write_bytes("A.TXT", first);
    write_bytes("B.TXT", second);
    tbl_create("IMP.DBF", {{"LINER", 'C', 60, 0}});
    Table* t = tbl_open("IMP.DBF");
    EXPECT_EQ(lines_import(t, "A.TXT"), 100000);
    tbl_close(t);
    t = tbl_open("IMP.DBF");
    EXPECT_EQ(lines_import(t, "B.TXT"), 50000);
    tbl_close(t);
    t = tbl_open_read("IMP.DBF");
    ASSERT_EQ(tbl_count(t), 150000);
    int i = 0;
    for (tbl_top(t); !tbl_eof(t); tbl_next(t), ++i) {
        std::string want = line_of(i);
        want.resize(60, ' ');
        ASSERT_EQ(tbl_get(t, 0), want) << "record " << i + 1;
    }
    tbl_close(t);
}
