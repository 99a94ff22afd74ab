// Person values from the lines of a block, and the surname filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/state.h"
#include "engine/notes.h"
#include "engine/person.h"

namespace {

// The line functions are tested on a fixed 60-character field, so short texts are filled with
// blanks; a text over 60 characters would lose its tail, since resize also cuts.
std::string line60(const std::string& text) {
    std::string s = text;
    s.resize(60, ' ');
    return s;
}

// Both parts are compared exactly, blanks included: "JOHN " keeps the blank that stands before the
// slash.
struct NameCase {
    const char* line;
    const char* lname;
    const char* fname;
};

// The first name runs from column 8, just after "1 NAME ", to the first slash, and the surname
// lies between the first and the last slash. With a single slash those two are the same place, so
// the surname is empty while the first name is kept. What follows the last slash, such as JR, is
// dropped.
TEST(PersonValues, NameLine) {
    const NameCase cases[] = {
        {"1 NAME A/CLEMENS/", "CLEMENS", "A"},
        {"1 NAME WILLIAM/O'BRIEN/", "O'BRIEN", "WILLIAM"},
        {"1 NAME JOHN PAUL/MC DONALD/", "MC DONALD", "JOHN PAUL"},
        {"1 NAME MARY/SMITH", "", "MARY"},  // one "/": no surname
        {"1 NAME MARY SMITH", "", ""},      // no "/": both empty
        {"1 NAME /SMITH/", "SMITH", ""},    // "/" in column 8
        {"1 NAME A/B/C/", "B/C", "A"},      // first to last "/"
        {"1 NAME JOHN /SMITH/ JR", "SMITH", "JOHN "},
    };
    for (const NameCase& c : cases) {
        NameParts p = name_parts(line60(c.line));
        EXPECT_EQ(p.lname, c.lname) << c.line;
        EXPECT_EQ(p.fname, c.fname) << c.line;
    }
}

TEST(PersonValues, NameForms) {
    EXPECT_EQ(pad_name("CLEMENS, A", 30), "CLEMENS, A" + std::string(20, ' '));
    EXPECT_EQ(pad_name(", ", 30), "," + std::string(29, ' '));
    // The width is a minimum, not a limit: this text has 34 characters and comes back whole
    // although 27 are asked for.
    EXPECT_EQ(pad_name("ABCDEFGHIJKLMNOPQRSTUVWXYZ, ABCDEF", 27),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ, ABCDEF");
}

// The value is the 11 characters from column 8 with the trailing blanks moved to the front: JUL
// 1906 has 8 characters, so 3 blanks go before it. A line without a date gives 11 blanks, not an
// empty string.
TEST(PersonValues, DatesAreRightAlignedIn11) {
    EXPECT_EQ(date_text(line60("2 DATE 20 JUL 1906")), "20 JUL 1906");
    EXPECT_EQ(date_text(line60("2 DATE JUL 1906")), "   JUL 1906");
    EXPECT_EQ(date_text(line60("2 DATE 1 OCT 1958")), " 1 OCT 1958");
    EXPECT_EQ(date_text(line60("2 DATE 1969")), "       1969");
    EXPECT_EQ(date_text(line60("2 DATE")), std::string(11, ' '));
    EXPECT_EQ(date_text(line60("2 DATE 20 JUL 1906 EXTRA")), "20 JUL 1906");
}

// The number is the 11 characters that start two places past the colon. A missing colon counts as
// position 0, which makes the start column 2. Where no blank follows the colon, the first digit is
// skipped and a blank fills the end.
TEST(PersonValues, SocialSecurityNumber) {
    EXPECT_EQ(ss_text(line60("1 NOTE SSN: 746-40-3852")), "746-40-3852");
    EXPECT_EQ(ss_text(line60("1 NOTE SSN 746-40-3852")), " NOTE SSN 7");  // no colon: columns 2-12
    EXPECT_EQ(ss_text(line60("1 NOTE SSN:746-40-3852")), "46-40-3852 ");
    EXPECT_EQ(ss_text(std::string(55, ' ') + ": 123"), "123        ");  // short at the end: filled
}

// The filter comes first, the surname second. A blank filter lets ANYONE through; otherwise the
// filter has to hold the whole surname, not the reverse. So SMIT passes the filter SMITHSON, but
// ABCDE fails ABCD because it is longer.
TEST(PersonValues, SurnameFilter) {
    EXPECT_TRUE(surname_passes("        ", "ANYONE"));
    EXPECT_TRUE(surname_passes("SMITH   ", "SMITH"));
    EXPECT_FALSE(surname_passes("SMITH   ", "SMITHSON"));
    EXPECT_TRUE(surname_passes("SMITH", ""));
    EXPECT_TRUE(surname_passes("SMITHSON", "SMITH"));
    EXPECT_TRUE(surname_passes("SMITHSON", "SMIT"));
    EXPECT_FALSE(surname_passes("SMITH", "smith"));
    EXPECT_TRUE(surname_passes("ABCD", "ABC"));
    EXPECT_FALSE(surname_passes("ABCD", "ABCDE"));
}

TEST(NoteLines, Classification) {
    EXPECT_EQ(note_kind(line60("1 NOTE Death Residence Localities")), NoteKind::Residence);
    EXPECT_EQ(note_kind(line60("1 NOTE Death Benefit Localities")), NoteKind::Benefit);
    EXPECT_EQ(note_kind(line60("1 NOTE Zip Code: 62106")), NoteKind::Zip);
    EXPECT_EQ(note_kind(line60("1 NOTE The state listed is wrong")), NoteKind::Skip);
    // Locality is the fallback for a line without a marker; the CONT tag itself is not what
    // decides.
    EXPECT_EQ(note_kind(line60("2 CONT DEARBORN")), NoteKind::Locality);
    // The first test that matches decides.
    EXPECT_EQ(note_kind(line60("1 NOTE Death Benefit Zip Code: 1")), NoteKind::Benefit);
    EXPECT_TRUE(is_notes_end(line60("0 TRLR")));
    EXPECT_TRUE(is_notes_end(line60("0 @I2@ INDI")));
    // TRLR directly after the level ends the notes even at level 1, while TRLR further along in a
    // note's text does not.
    EXPECT_TRUE(is_notes_end(line60("1 TRLR")));
    EXPECT_FALSE(is_notes_end(line60("1 NOTE TRLR")));
}

// Each marker is found wherever it stands in a line of any length: at the
// start, across the line's 16-byte groups, at the very end.
TEST(NoteLines, MarkersAtEveryPlace) {
    struct MarkerCase {
        const char* marker;
        NoteKind kind;
    };
    const MarkerCase markers[] = {
        {"Death Residence", NoteKind::Residence},
        {"Death Benefit", NoteKind::Benefit},
        {"Zip Code:", NoteKind::Zip},
        {"The state listed", NoteKind::Skip},
    };
    for (const MarkerCase& m : markers) {
        const std::string marker = m.marker;
        // The letter x occurs in no marker, so the lead only moves the marker along, past the
        // 16-byte borders at 16, 32 and 48.
        for (size_t lead = 0; lead <= 50; ++lead) {
            for (size_t trail : {size_t(0), size_t(1), size_t(7), size_t(20)}) {
                std::string line = std::string(lead, 'x') + marker + std::string(trail, ' ');
                EXPECT_EQ(note_kind(line), m.kind) << '"' << line << '"';
                // Cut by one character the marker is no marker.
                std::string cut = std::string(lead, 'x') + marker.substr(0, marker.size() - 1);
                EXPECT_EQ(note_kind(cut), NoteKind::Locality) << '"' << cut << '"';
            }
        }
    }
    // Ranking when several occur, wherever they stand.
    EXPECT_EQ(note_kind("Zip Code: The state listed Death Benefit"), NoteKind::Benefit);
    EXPECT_EQ(note_kind("Death Benefit and then, much later on, Death Residence"),
              NoteKind::Residence);
    EXPECT_EQ(note_kind("The state listed ......... Zip Code:"), NoteKind::Zip);
    // A first Death that leads nowhere must not use up the search: the second one still completes
    // the marker.
    EXPECT_EQ(note_kind("Death Death Benefit"), NoteKind::Benefit);
    // Blanks count exactly: none, or two, between the words make no marker.
    EXPECT_EQ(note_kind("DeathResidence Death  Benefit"), NoteKind::Locality);
    EXPECT_EQ(note_kind(""), NoteKind::Locality);
}

// The marked list: each entry the kind's mark, every zip met since the last
// locality (a long run of them too) and 40 characters of the locality.
TEST(NoteLines, MarkedEntriesHoldTheZipsBeforeTheirLocality) {
    TextLines lines;
    auto add = [&lines](const std::string& text) { lines.add() = line60(text); };
    add("1 NOTE Death Residence Localities");
    // Each zip takes 7 characters, five digits and two blanks, so the first entry grows to 4 + 30
    // * 7 + 40 = 254 characters.
    for (int i = 0; i < 30; ++i) add("1 NOTE Zip Code: " + std::to_string(10000 + i));
    add("2 CONT SPRINGFIELD");
    add("1 NOTE Zip Code: 20000");
    add("2 CONT DOVER");
    add("1 NOTE Death Benefit Localities");
    add("2 CONT SALEM");
    scan_note_lines(lines, NoteStyle::Marked, NoteCount::None);
    auto pad40 = [](std::string s) {
        s.resize(40, ' ');
        return s;
    };
    std::string first = "R:  ";
    for (int i = 0; i < 30; ++i) first += std::to_string(10000 + i) + "  ";
    EXPECT_EQ(G.NOTEA[0], first + pad40("SPRINGFIELD"));
    // The last zip before SPRINGFIELD, 10029, is carried over into the next entry of the same
    // kind, ahead of the new 20000. The Benefit marker ends this carrying, so SALEM has no zip.
    EXPECT_EQ(G.NOTEA[1], "R:  10029  20000  " + pad40("DOVER"));
    EXPECT_EQ(G.NOTEA[2], "B:  " + pad40("SALEM"));  // a kind marker begins a new entry
    EXPECT_EQ(G.NOTEA[3], "           ");
    // The residence zip left at the end is the last one met, with its two blanks; no benefit zip
    // came, so that field stays blank.
    EXPECT_EQ(G.RZIP1, "20000  ");
    EXPECT_EQ(G.BZIP1, "     ");
}

// Lines put together from markers, their near misses and other words
// (capitals D, Z and T among them, small letters, bytes from 0x80 on), at
// every length up to past 64, against the rules read plainly.
TEST(NoteLines, MadeUpLinesFollowTheRules) {
    // The order of these tests is the ranking itself: a line holding several markers returns at
    // the highest one, wherever it stands.
    auto plain = [](std::string_view line) {
        if (line.find("Death Residence") != std::string_view::npos) return NoteKind::Residence;
        if (line.find("Death Benefit") != std::string_view::npos) return NoteKind::Benefit;
        if (line.find("Zip Code:") != std::string_view::npos) return NoteKind::Zip;
        if (line.find("The state listed") != std::string_view::npos) return NoteKind::Skip;
        return NoteKind::Locality;
    };
    // ZZip Code: and TThe state listed hold a true marker behind a doubled capital, so a search
    // that gives up after the first capital would miss it.
    const char* const pieces[] = {"Death Residence",
                                  "Death Benefit",
                                  "Zip Code:",
                                  "The state listed",
                                  "Death Resid",
                                  "Death Benefi",
                                  "Zip Code",
                                  "The state",
                                  "DDeath ",
                                  "ZZip Code:",
                                  "TThe state listed",
                                  "DEATH BENEFIT",
                                  "Dead",
                                  "Zoo",
                                  "TOTAL",
                                  "Deeds",
                                  "x",
                                  "SPRINGFIELD",
                                  "Springfield",
                                  "\xC4\xD6",
                                  "\t",
                                  "1 NOTE ",
                                  "2 CONT "};
    // A fixed seed gives the same lines on each run, so a failure can be repeated. The upper 16
    // bits are used because the low bits of such a generator repeat quickly.
    uint32_t seed = 4711;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const uint32_t count = 1 + next(6);
        for (uint32_t i = 0; i < count; ++i) {
            line.append(next(3), ' ');
            line += pieces[next(sizeof pieces / sizeof pieces[0])];
        }
        // The smaller size is taken so that this step only cuts, at 0 to 69 characters and
        // possibly inside a marker; the next step may then fill or cut to 60.
        if (next(2) == 0) line.resize(std::min<size_t>(line.size(), next(70)));
        if (next(2) == 0) line.resize(60, ' ');
        ASSERT_EQ(note_kind(line), plain(line)) << '"' << line << '"';
    }
}

}  // namespace
