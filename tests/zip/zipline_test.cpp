// Reading zip and locality out of work-table lines.
#include "zip/zipline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::string pad60(std::string s) {
    s.resize(60, ' ');
    return s;
}
}  // namespace

TEST(ZipLine, RecognisesZipLinesOnlyWhenWrittenExactly) {
    struct Case {
        const char* line;
        bool zip;
    } cases[] = {
        {"1 NOTE Zip Code: 62106", true},  {"Zip Code:12345 at the start", true},
        {"1 NOTE zip code: 62106", false}, {"1 NOTE Zip Code 62106", false},
        {"1 NOTE ZipCode: 62106", false},  {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_zip_line(pad60(c.line)), c.zip) << c.line;
    // Wherever it stands in the line, across the line's 16-byte groups.
    for (size_t lead = 0; lead + 9 <= 60; ++lead) {
        const std::string lead_text(lead, 'Z');
        EXPECT_TRUE(is_zip_line(pad60(lead_text + "Zip Code:"))) << lead;
        EXPECT_FALSE(is_zip_line(pad60(lead_text + "Zip Code"))) << lead;
        EXPECT_TRUE(is_zip_line(lead_text + "Zip Code:")) << lead;  // not padded
    }
}

TEST(ZipLine, ZipBeginsTwoPositionsAfterTheFirstColon) {
    EXPECT_EQ(zip_of_line(pad60("1 NOTE Zip Code: 62106")), "62106");
    // An earlier colon decides, whatever follows it.
    EXPECT_EQ(zip_of_line(pad60("1 X: abcdefg Zip Code: 62106")), "abcde");
    // No blank after the colon: the first character of the zip is skipped.
    EXPECT_EQ(zip_of_line(pad60("1 NOTE Zip Code:62106")), "2106 ");
    EXPECT_EQ(zip_of_line(pad60("1 NOTE Zip Code:")), "     ");
    // A short line (not padded) still gives five characters.
    EXPECT_EQ(zip_of_line("Zip Code: 12"), "12   ");
    EXPECT_EQ(zip_of_line("Zip Code:"), "     ");
}

TEST(ZipLine, ContInColumnsThreeToSixInAnyCase) {
    struct Case {
        const char* line;
        bool cont;
    } cases[] = {
        {"2 CONT DEARBORN", true},
        {"2 cont dearborn", true},
        {"2 CoNt X", true},
        {"2 CONC DEARBORN", false},
        {"   2 CONT DEARBORN", true},  // an indented line
        {"\t2 cont x", true},
        {"2  CONT DEARBORN", false},
        {"CONT DEARBORN", false},
        {"2 CON", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_cont_line(c.line), c.cont) << c.line;
}

TEST(ZipLine, LocalityIsColumnsEightToFiftySeven) {
    EXPECT_EQ(desc_of_line(pad60("2 CONT DEARBORN")), pad60("DEARBORN").substr(0, 50));
    // 58 characters of locality: the last 8 are cut.
    std::string longer = "2 CONT " + std::string(50, 'A') + "BBBBBBBB";
    EXPECT_EQ(desc_of_line(pad60(longer)), std::string(50, 'A'));
    EXPECT_EQ(desc_of_line("2 CONT"), std::string(50, ' '));
    // Leading blanks of the locality are kept: they make a different pair.
    EXPECT_EQ(desc_of_line(pad60("2 CONT  X")).substr(0, 2), " X");
}

TEST(ZipLine, Blank) {
    EXPECT_TRUE(is_blank(""));
    EXPECT_TRUE(is_blank("     "));
    EXPECT_FALSE(is_blank("  1  "));
}

TEST(ZipLine, LocalitiesAreContLinesWithoutNoteMarkers) {
    struct Case {
        const char* line;
        bool locality;
    } cases[] = {
        {"2 CONT DEARBORN", true},
        {"2 CONT", true},         // a blank locality, as before
        {"1 CONT JUNEAU", true},  // in a note record
        {"  2 CONT OAK PARK", true},
        {"2 CONT Zip Code: 45403", false},  // the next group's zip line
        {"2 CONT Death Benefit Localities", false},
        {"2 CONT Death Residence Localities", false},
        {"2 CONT The state listed is wrong", false},
        {"2 CONC ING", false},
        {"1 NOTE DEARBORN", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_locality_line(pad60(c.line)), c.locality) << c.line;
    EXPECT_TRUE(is_conc_line("2 CONC ING"));
    EXPECT_TRUE(is_conc_line("  1 conc x"));
    EXPECT_FALSE(is_conc_line("2 CONT ING"));
    EXPECT_EQ(desc_of_line(pad60("   2 CONT OAK PARK")), pad60("OAK PARK").substr(0, 50));
}

TEST(ZipLine, ConcJoinsTheLineBefore) {
    std::string desc = desc_of_line(pad60("2 CONT REDD"));
    join_desc(pad60("2 CONC ING"), desc.data());
    EXPECT_EQ(desc, pad60("REDDING").substr(0, 50));
    join_desc(pad60("2 CONC " + std::string(53, 'X')), desc.data());  // cut at 50
    EXPECT_EQ(desc, "REDDING" + std::string(43, 'X'));
    std::string text = pad60("1 NOTE Zip Code: 06");
    join_line(text, pad60("2 CONC 875"));
    EXPECT_EQ(zip_of_line(text), "06875");
}

TEST(ZipLine, MarkOfALineThatHoldsOrBeginsTheZipMarker) {
    struct Case {
        const char* line;
        ZipMark mark;
    } cases[] = {
        {"1 NOTE Zip Code: 62106", ZipMark::Whole},
        {"1 NOTE Zip Co", ZipMark::Begun},
        {"2 CONT Z", ZipMark::Begun},
        {"2 CONT Zip", ZipMark::Begun},
        {"2 CONT Zip ", ZipMark::Begun},  // the blank is lost to the padding
        {"2 CONT Zip Code", ZipMark::Begun},
        {"2 CONT SANTA CRUZ", ZipMark::Begun},  // only a CONC line after it tells
        {"2 CONT Zip Cx", ZipMark::None},
        {"2 CONT Zip Co de", ZipMark::None},
        {"1 NAME JOSE/LOPEZ/", ZipMark::None},
        {"2 CONT ARIZONA", ZipMark::None},
        {"2 CONT zip co", ZipMark::None},
        {"2 CONT ZIP CO", ZipMark::None},
        {"2 CONT Zip Co Zip Code: 1", ZipMark::Whole},
        {"", ZipMark::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zip_mark(pad60(c.line)), c.mark) << c.line;
        EXPECT_EQ(zip_mark(c.line), c.mark) << c.line << " (not padded)";
    }
    // The marker's beginning in the last column, and at each place of a line.
    EXPECT_EQ(zip_mark(std::string(59, 'A') + "Z"), ZipMark::Begun);
    for (size_t at = 0; at + 6 <= 60; ++at)
        EXPECT_EQ(zip_mark(pad60(std::string(at, 'x') + "Zip Co")), ZipMark::Begun) << at;

    // Of lines lying one after the other, as in a table's block: the first
    // that bears a mark, wherever in its line the mark stands.
    const std::vector<std::string> lines = {"0 @I1@ INDI",     "1 NAME ZZ/LOPEZ/",
                                            "2 CONT OAK PARK", "1 NOTE Death Benefit Localities",
                                            "2 CONT Zip Co",   "1 NOTE Zip Code: 10001"};
    std::string block;
    for (const std::string& l : lines) block += " " + pad60(l);  // a record's delete flag first
    ZipMark mark;
    EXPECT_EQ(find_zip_mark(block.data() + 1, 61, 60, 6, mark), 4);
    EXPECT_EQ(mark, ZipMark::Begun);
    EXPECT_EQ(find_zip_mark(block.data() + 1 + 5 * 61, 61, 60, 1, mark), 0);
    EXPECT_EQ(mark, ZipMark::Whole);
    EXPECT_EQ(find_zip_mark(block.data() + 1, 61, 60, 4, mark), 4);
    EXPECT_EQ(mark, ZipMark::None);
    EXPECT_EQ(find_zip_mark(block.data() + 1, 61, 20, 6, mark), 4);  // lines of another width
}
