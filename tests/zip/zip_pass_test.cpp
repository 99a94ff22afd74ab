// The zip update pass over a loaded work table, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/run_tables.h"
#include "core/state.h"
#include "engine/createit.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/zipindex_file.h"
#include "zip/zip_test_util.h"
#include "zip/zipupdate.h"

using namespace ziptest;

namespace {
// Two persons' notes as the death-index program writes them.
const std::vector<std::string> TWO_PERSONS = {
    "0 HEAD",
    "0 @I1@ INDI",
    "1 NAME CHARLES/DAVIS/",
    "1 NOTE Death Benefit Localities",
    "1 NOTE Zip Code: 62106",
    "2 CONT DEARBORN",
    "2 CONT COLUMBIA",
    "2 CONT RIVERSIDE",
    "1 NOTE Zip Code: 22199",
    "2 CONT NORTH LITTLE ROCK",
    "0 @I2@ INDI",
    "1 NOTE Death Residence Localities",
    "1 NOTE Zip Code: 42346",
    "2 CONT RIVERSIDE",
    "1 NOTE Zip Code: 62106",
    "2 CONT COLUMBIA",
    "0 TRLR",
};

class ZipPass : public ZipDir {
protected:
    // The pairs a pass over LINES learns into an empty zip table, which is
    // removed again afterwards, so that another set of lines starts afresh.
    std::vector<Pair> pairs_learned_afresh(const std::vector<std::string>& lines,
                                           ZipCounts* counts = nullptr) {
        make_zip_table({});
        make_work_table(lines);
        const ZipCounts c = zip_pass();
        if (counts != nullptr) *counts = c;
        std::vector<Pair> pairs = zip_records();
        zipdb_close_all();
        tbl_close_all();
        std::filesystem::remove("MRTZIP.DBF");
        std::filesystem::remove("MRTZIP.NTX");
        return pairs;
    }
};

// Columns from..to of a row laid out as (column, text) pieces over blanks.
std::string laid_out(int from, int to, std::vector<std::pair<int, std::string>> pieces) {
    std::string row(80, ' ');
    for (auto& [col, text] : pieces) row.replace(size_t(col), text.size(), text);
    return row.substr(size_t(from), size_t(to - from + 1));
}
}  // namespace

TEST_F(ZipPass, LearnsEachPairOnceAndNothingTheSecondTime) {
    make_zip_table({});
    make_work_table(TWO_PERSONS);

    ZipCounts first = zip_pass();
    // Three localities of one zip give three records; RIVERSIDE under two
    // zips gives two; COLUMBIA under 62106 again is found, not added.
    std::vector<Pair> expected = {pair("62106", "DEARBORN"), pair("62106", "COLUMBIA"),
                                  pair("62106", "RIVERSIDE"), pair("22199", "NORTH LITTLE ROCK"),
                                  pair("42346", "RIVERSIDE")};
    EXPECT_EQ(zip_records(), expected);
    EXPECT_EQ(first.CURRZCTR, 0);
    EXPECT_EQ(first.ZIPADD, 5);
    EXPECT_EQ(first.NEWZCTR, 5);
    EXPECT_EQ(first.ZTOVERIFY, long(TWO_PERSONS.size()));
    EXPECT_EQ(first.ENTRYPROC, first.ZTOVERIFY);
    EXPECT_EQ(first.ENTRY2PROC, 0);

    headless_reset();
    ZipCounts second = zip_pass();
    EXPECT_EQ(zip_records(), expected);
    EXPECT_EQ(second.CURRZCTR, 5);
    EXPECT_EQ(second.ZIPADD, 0);
    EXPECT_EQ(second.NEWZCTR, 5);
    // The box left on the screen says so.
    EXPECT_EQ(screen_text(7, 30, 72), laid_out(30, 72, {{30, "Previous Zip Count:"}, {72, "5"}}));
    EXPECT_EQ(screen_text(14, 38, 72), laid_out(38, 72, {{38, "Zips added:"}, {72, "0"}}));
    EXPECT_EQ(screen_text(16, 35, 72), laid_out(35, 72, {{35, "New Zip Count:"}, {72, "5"}}));
    EXPECT_EQ(screen_text(9, 26, 60),
              laid_out(26, 60, {{26, "MRT entries to verfify:"}, {59, "17"}}));
    EXPECT_EQ(screen_text(10, 31, 60), laid_out(31, 60, {{31, "Entries processed:"}, {59, "17"}}));
    EXPECT_EQ(screen_text(12, 30, 60), laid_out(30, 60, {{30, "Entries to process:"}, {60, "0"}}));
    EXPECT_EQ(screen_text(19, 44, 53), "...none...");
}

// An index file with the table's stamp and a correct file hash, but without
// the entries its stamp counts, is rebuilt: the pass adds no pair twice.
TEST_F(ZipPass, ShortIndexIsRebuiltAndNoPairIsAddedTwice) {
    std::vector<Pair> nine;
    for (int i = 0; i < 9; ++i) nine.push_back(pair("6210" + std::to_string(i), "PLACE"));
    make_zip_table(nine);
    IndexStamp stamp;
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(read_index_file("MRTZIP.NTX", stamp, entries));
    write_index_file("MRTZIP.NTX", stamp, {});

    std::vector<std::string> lines = {"0 @I1@ INDI"};
    for (const Pair& p : nine) {
        lines.push_back("1 NOTE Zip Code: " + p.first);
        lines.push_back("2 CONT PLACE");
    }
    make_work_table(lines);
    ZipCounts c = zip_pass();
    EXPECT_EQ(c.CURRZCTR, 9);
    EXPECT_EQ(c.ZIPADD, 0);
    EXPECT_EQ(zip_records(), nine);
}

// In a run the pass reads the work table while the load still fills it:
// it passes every line and learns the same pairs, in the same order, as a
// pass over the table loaded beforehand.
TEST_F(ZipPass, PassFollowingTheLoadLearnsWhatAPassAfterItLearns) {
    {
        std::ofstream ged("BIG.GED", std::ios::binary);
        ged << "0 HEAD\r\n";
        for (int p = 0; p < 40000; ++p) {
            ged << "0 @I" << p << "@ INDI\r\n1 NOTE Zip Code: " << 10000 + p % 3000 << "\r\n";
            for (int l = 0; l < 1 + p % 3; ++l)
                ged << "2 CONT TOWN " << (p * 7 + l) % 500 << "\r\n";
        }
        ged << "0 TRLR\r\n";
    }
    auto pass_with_load = [](bool behind) {
        delete_file("MRTZIP.DBF");
        delete_file("MRTZIP.NTX");
        begin_work_load("BIG.GED", behind);
        CREATEIT();
        close_tables();
        load_work_table("BIG.GED", behind);
        ZipCounts c = zip_pass();
        close_tables();
        return c;
    };
    const ZipCounts after = pass_with_load(false);
    const std::vector<Pair> learned = zip_records();
    const ZipCounts beside = pass_with_load(true);
    EXPECT_EQ(zip_records(), learned);
    EXPECT_EQ(beside.ZTOVERIFY, after.ZTOVERIFY);
    EXPECT_EQ(beside.ENTRYPROC, after.ZTOVERIFY);
    EXPECT_EQ(beside.ENTRY2PROC, 0);
    EXPECT_EQ(beside.ZIPADD, after.ZIPADD);
    EXPECT_GT(after.ZIPADD, 1000);
}

TEST_F(ZipPass, CaseAndBlankDifferencesAreNewPairs) {
    make_zip_table({pair("10001", "SPRINGFIELD")});
    make_work_table({
        "1 NOTE Zip Code: 10001",
        "2 CONT SPRINGFIELD",   // the stored pair
        "2 CONT Springfield",   // letter case differs
        "2 CONT  SPRINGFIELD",  // a leading blank
        "2 CONT SPRING FIELD",  // a blank inside
        "2 cont SPRINGFIELD",   // CONT in lower case still names a locality
    });
    ZipCounts c = zip_pass();
    EXPECT_EQ(c.ZIPADD, 3);
    EXPECT_EQ(zip_records(),
              (std::vector<Pair>{pair("10001", "SPRINGFIELD"), pair("10001", "Springfield"),
                                 pair("10001", " SPRINGFIELD"), pair("10001", "SPRING FIELD")}));
}

TEST_F(ZipPass, LongLocalityIsCutToFiftyAndShownInFortyNine) {
    make_zip_table({});
    std::string locality =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz012345";  // 58 characters
    make_work_table({"1 NOTE Zip Code: 55555", "2 CONT " + locality});
    zip_pass();
    EXPECT_EQ(zip_records(), (std::vector<Pair>{pair("55555", locality.substr(0, 50))}));
    // Row 19 shows the first 49 characters from column 25; "...none..." is gone.
    EXPECT_EQ(screen_text(19, 24, 74), " " + locality.substr(0, 49) + " ");
}

TEST_F(ZipPass, StandardNotesGiveThePairsOfTheDeathIndexForm) {
    // The same notes as note records, as notes whose lines are all CONT lines
    // and with CONC lines, and as the death-index program writes them.
    const std::vector<std::string> standard = {
        "0 @I1@ INDI",
        "1 NOTE @N1@",
        "1 NOTE Death Benefit Localities",
        "2 CONT Zip Code: 62106",
        "2 CONT DEAR",
        "2 CONC BORN",
        "2 CONT COLUMBIA",
        "2 CONT Zip Code: 22199",  // the next group, on a CONT line
        "2 CONT NORTH LITTLE ROCK",
        "2 CONT Death Residence Localities",  // a kind marker: no locality
        "1 NOTE Zip Code: 4234",
        "2 CONC 6",
        "2 CONT RIVERSIDE",
        "0 @N1@ NOTE Zip Code: 10001",
        "1 CONT NEW YORK",
        "1 CHAN",
        "2 DATE 1 JAN 2020",
        "0 TRLR",
    };
    const std::vector<std::string> death_index = {
        "0 @I1@ INDI",
        "1 NOTE Zip Code: 10001",
        "2 CONT NEW YORK",
        "1 NOTE Death Benefit Localities",
        "1 NOTE Zip Code: 62106",
        "2 CONT DEARBORN",
        "2 CONT COLUMBIA",
        "1 NOTE Zip Code: 22199",
        "2 CONT NORTH LITTLE ROCK",
        "1 NOTE Death Residence Localities",
        "1 NOTE Zip Code: 42346",
        "2 CONT RIVERSIDE",
        "0 TRLR",
    };
    std::vector<std::vector<Pair>> learned;
    for (const auto& lines : {standard, death_index}) {
        std::vector<Pair> pairs = pairs_learned_afresh(lines);
        std::sort(pairs.begin(), pairs.end());
        learned.push_back(pairs);
    }
    EXPECT_EQ(learned[0], learned[1]);
    EXPECT_EQ(learned[1],
              (std::vector<Pair>{pair("10001", "NEW YORK"), pair("22199", "NORTH LITTLE ROCK"),
                                 pair("42346", "RIVERSIDE"), pair("62106", "COLUMBIA"),
                                 pair("62106", "DEARBORN")}));
}

// "Zip Code:" split across a CONC line, wherever the split falls, gives the
// pairs of the same notes written whole; a line that only ends in the
// marker's first characters is no zip line without a CONC line.
TEST_F(ZipPass, ZipMarkerSplitAcrossConcLinesGivesThePairsOfTheWholeLine) {
    const std::vector<std::string> split = {
        "0 @I1@ INDI",
        "1 NOTE Zip Co",  // inline note, split inside the marker
        "2 CONC de: 12345",
        "2 CONT SPRINGFIELD",
        "2 CONT Zip Code: 23",  // split inside the zip
        "2 CONC 456",
        "2 CONT OAK PARK",
        "2 CONT Zip Cod",  // after localities, on a CONT line: a new group
        "2 CONC e: 34567",
        "2 CONT DEARBORN",
        "2 CONT Z",  // split over three CONC lines
        "2 CONC ip C",
        "2 CONC ode: 4",
        "2 CONC 5678",
        "2 CONT FAIRVIEW",
        "1 NOTE @N1@",
        "1 NOTE SANTA CRUZ",  // ends in "Z", no CONC line: nothing
        "2 CONT NOWHERE",
        "1 NOTE Zip Co",  // no CONC line: nothing
        "2 CONT NOWHERE",
        "0 @N1@ NOTE Death Residence Localities",
        "1 CONT Zip",  // a note record, the blank at the start of the CONC text
        "1 CONC  Code: 56789",
        "1 CONT RIVERSIDE",
        "1 CONT COLUMBIA",
        "0 TRLR",
    };
    const std::vector<std::string> whole = {
        "0 @I1@ INDI",
        "1 NOTE Zip Code: 12345",
        "2 CONT SPRINGFIELD",
        "1 NOTE Zip Code: 23456",
        "2 CONT OAK PARK",
        "1 NOTE Zip Code: 34567",
        "2 CONT DEARBORN",
        "1 NOTE Zip Code: 45678",
        "2 CONT FAIRVIEW",
        "1 NOTE Death Residence Localities",
        "1 NOTE Zip Code: 56789",
        "2 CONT RIVERSIDE",
        "2 CONT COLUMBIA",
        "0 TRLR",
    };
    std::vector<std::vector<Pair>> learned;
    for (const auto& lines : {split, whole}) {
        ZipCounts c;
        learned.push_back(pairs_learned_afresh(lines, &c));
        EXPECT_EQ(c.ENTRYPROC, long(lines.size()));
    }
    EXPECT_EQ(learned[0], learned[1]);
    EXPECT_EQ(learned[1],
              (std::vector<Pair>{pair("12345", "SPRINGFIELD"), pair("23456", "OAK PARK"),
                                 pair("34567", "DEARBORN"), pair("45678", "FAIRVIEW"),
                                 pair("56789", "RIVERSIDE"), pair("56789", "COLUMBIA")}));
}

TEST_F(ZipPass, GroupsEndWhereTheirLocalitiesEnd) {
    make_zip_table({});
    make_work_table({
        "1 NOTE Zip Code:      ",  // blank zip: nothing recorded
        "2 CONT NOWHERE",
        "1 NOTE Zip Code: 11111",  // no CONT line follows: nothing recorded
        "1 NOTE Death Benefit Localities",
        "2 CONT STRAY",  // not under a zip line
        "1 NOTE Zip Code: 22222", "2 CONT FIRST",
        "1 NOTE Zip Code: 33333",  // right after the localities: a new group
        "2 CONT SECOND",
        "2 CONT",  // a CONT line with nothing: a blank locality
    });
    ZipCounts c = zip_pass();
    EXPECT_EQ(zip_records(), (std::vector<Pair>{pair("22222", "FIRST"), pair("33333", "SECOND"),
                                                pair("33333", "")}));
    EXPECT_EQ(c.ENTRYPROC, 10);
    EXPECT_EQ(c.ENTRY2PROC, 0);
    // The locality of the pair added last (blank) replaced the one before.
    EXPECT_EQ(screen_text(19, 25, 73), std::string(49, ' '));
}

namespace {
// 100 groups of a zip line and three localities: 400 lines, 300 pairs.
std::vector<std::string> hundred_groups() {
    std::vector<std::string> lines;
    for (int g = 0; g < 100; ++g) {
        lines.push_back("1 NOTE Zip Code: " + std::to_string(30000 + g));
        for (const char* town : {"EAST", "WEST", "NORTH"})
            lines.push_back(std::string("2 CONT ") + town);
    }
    return lines;
}
}  // namespace

TEST_F(ZipPass, OtherKeysAreSwallowedEscStopsAfterTheCurrentGroup) {
    make_zip_table({});
    make_work_table(hundred_groups());
    script_keys({'x'});
    ZipCounts c = zip_pass();
    EXPECT_EQ(script_left(), 0u);
    EXPECT_EQ(c.ZIPADD, 300);
    EXPECT_NE(last_key(), ESC);

    // The keyboard is looked at once 256 lines have passed, at the end of
    // that step: after 64 whole groups. The pairs added so far stay.
    make_zip_table({});
    headless_reset();
    script_keys({ESC});
    c = zip_pass();
    EXPECT_EQ(last_key(), ESC);
    EXPECT_EQ(c.ENTRYPROC, ZIP_LOOK_EVERY);
    EXPECT_EQ(c.ENTRY2PROC, 400 - ZIP_LOOK_EVERY);
    EXPECT_EQ(c.ZIPADD, 3 * ZIP_LOOK_EVERY / 4);
    EXPECT_EQ(long(zip_records().size()), c.ZIPADD);
    // The box shows the counts where the pass stopped.
    EXPECT_EQ(screen_text(10, 57, 60), " 256");
    EXPECT_EQ(screen_text(12, 57, 60), " 144");
}

TEST_F(ZipPass, EscCancelsThePassAndRestoresTheScreen) {
    make_zip_table({});
    make_work_table(hundred_groups());
    set_color("+W/B");
    put_text(10, 30, "under the box");
    auto before = screen_snapshot();
    G.ACTION = 3;
    script_keys({ESC});
    EXPECT_TRUE(run_zip_pass());
    EXPECT_EQ(screen_snapshot(), before);
    EXPECT_EQ(get_color(), "+W/B");
    EXPECT_EQ(zip_records().size(), 192u);
}

TEST_F(ZipPass, EscTypedBeforeThePassDoesNotCancelIt) {
    make_zip_table({});
    make_work_table(TWO_PERSONS);
    G.ZIPACTIVE = true;
    G.ACTION = 3;
    set_color("+W/B");
    auto before = screen_snapshot();
    script_keys({ESC});
    EXPECT_FALSE(zip_update());
    EXPECT_NE(last_key(), ESC);
    EXPECT_EQ(G.ACTION, 3);
    EXPECT_EQ(zip_records().size(), 5u);
    EXPECT_EQ(screen_snapshot(), before);
    EXPECT_EQ(get_color(), "+W/B");
}

TEST_F(ZipPass, ZipsOffDoesNothing) {
    make_zip_table({pair("10001", "SPRINGFIELD")});
    make_work_table(TWO_PERSONS);
    G.ZIPACTIVE = false;
    auto before = screen_snapshot();
    EXPECT_FALSE(zip_update());
    EXPECT_EQ(zip_records().size(), 1u);
    EXPECT_EQ(screen_snapshot(), before);
}

TEST_F(ZipPass, BoxLayoutAndColours) {
    ZipCounts c{1234, 98765, 4321, 94444, 7, 1241};
    set_color("+W/BG");
    draw_zip_box(c);
    // The interior (columns 24-75) of each row, as the layout table places it.
    std::vector<std::pair<int, std::vector<std::pair<int, std::string>>>> rows = {
        {4, {{42, "MRT Zip Update"}}},
        {7, {{30, "Previous Zip Count:"}, {69, "1234"}}},
        {9, {{26, "MRT entries to verfify:"}, {56, "98765"}}},
        {10, {{31, "Entries processed:"}, {57, "4321"}}},
        {11, {{51, "----------"}}},
        {12, {{30, "Entries to process:"}, {56, "94444"}}},
        {14, {{38, "Zips added:"}, {72, "7"}}},
        {15, {{63, "----------"}}},
        {16, {{35, "New Zip Count:"}, {69, "1241"}}},
        {17, {{63, "=========="}}},
        {19, {{44, "...none..."}}},
        {20, {{44, "Zip  Added"}}},
        {21, {{39, "(Press ESC to cancel)"}}},
    };
    auto glyphs = [](std::string s) {
        std::string out;
        for (char ch : s) out += ch == '-' ? "─" : ch == '=' ? "═" : std::string(1, ch);
        return out;
    };
    for (int r = 4; r <= 22; ++r) {
        if (r == 5) continue;
        std::vector<std::pair<int, std::string>> pieces;
        for (auto& [row, p] : rows)
            if (row == r) pieces = p;
        EXPECT_EQ(screen_text(r, 24, 75), glyphs(laid_out(24, 75, pieces))) << "row " << r;
        EXPECT_EQ(screen_text(r, 23, 23), "│");
        EXPECT_EQ(screen_text(r, 76, 76), "│");
    }
    EXPECT_EQ(screen_text(3, 23, 76), "┌" + glyphs(std::string(52, '-')) + "┐");
    EXPECT_EQ(screen_text(5, 23, 76), "├" + glyphs(std::string(52, '-')) + "┤");
    EXPECT_EQ(screen_text(23, 23, 76), "└" + glyphs(std::string(52, '-')) + "┘");
    for (int r = 3; r <= 23; ++r)
        for (int col = 23; col <= 76; ++col)
            ASSERT_EQ(cell_at(r, col).attr, 0x3F) << r << "," << col;
    EXPECT_EQ(cell_at(3, 22).attr, 0x07);
}
