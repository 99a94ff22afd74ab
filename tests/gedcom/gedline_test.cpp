// The pieces of the reading by tags: GEDCOM lines, dates, note line forms.
#include <gtest/gtest.h>

#include "engine/gedate.h"
#include "engine/gedline.h"
#include "engine/tagread.h"

TEST(GedLine, LevelXrefTagValue) {
    const struct {
        const char* line;
        int level;
        const char* xref;
        const char* tag;
        const char* value;
    } cases[] = {
        {"0 @I1@ INDI", 0, "@I1@", "INDI", ""},
        {"0 @N1@ NOTE Zip Code: 06875   ", 0, "@N1@", "NOTE", "Zip Code: 06875"},
        {"0 @N12345@ NOTE  two blanks", 0, "@N12345@", "NOTE", " two blanks"},
        {"0 @N1@  NOTE x", 0, "@N1@", "NOTE", "x"},
        {"0 @N1@ SNOTE text", 0, "@N1@", "SNOTE", "text"},
        {"1 NAME John /Smith/", 1, "", "NAME", "John /Smith/"},
        {"2 CONC  a leading blank", 2, "", "CONC", " a leading blank"},
        {"  2 DATE 1 JAN 1900", 2, "", "DATE", "1 JAN 1900"},  // indented
        {"\t1 SEX M", 1, "", "SEX", "M"},
        {"1 SSN 123-45-6789   ", 1, "", "SSN", "123-45-6789"},
        {"1 SEX  M", 1, "", "SEX", " M"},
        {"1 SEX ", 1, "", "SEX", ""},
        {"12 _TAG x", 12, "", "_TAG", "x"},
        {"1 BIRT", 1, "", "BIRT", ""},
        {"0 TRLR", 0, "", "TRLR", ""},
        {"NAME x", -1, "", "", ""},
        {"1NAME x", -1, "", "", ""},
        {"", -1, "", "", ""},
    };
    for (const auto& c : cases) {
        GedLine g = parse_ged_line(c.line);
        EXPECT_EQ(g.level, c.level) << c.line;
        if (c.level < 0) continue;
        EXPECT_EQ(g.xref, c.xref) << c.line;
        EXPECT_EQ(g.tag, c.tag) << c.line;
        EXPECT_EQ(g.value, c.value) << c.line;
    }
}

TEST(GedLine, RecordLinesAndPointers) {
    EXPECT_TRUE(is_record_line("0 @I1@ INDI"));
    EXPECT_TRUE(is_record_line("0HEAD"));  // the first character decides, as before
    EXPECT_TRUE(is_record_line("   0 @I2@ INDI"));
    EXPECT_FALSE(is_record_line("   01 x"));
    EXPECT_FALSE(is_record_line("1 NOTE 0 here"));
    EXPECT_FALSE(is_record_line(std::string(60, ' ')));
    EXPECT_TRUE(is_trailer_line("0 TRLR"));
    EXPECT_TRUE(is_trailer_line("  0 TRLR"));
    EXPECT_FALSE(is_trailer_line("0 @T@ TRLR"));
    EXPECT_FALSE(is_trailer_line(""));
    EXPECT_EQ(record_tag("0 @I1@ INDI"), "INDI");
    EXPECT_EQ(record_tag("0 INDI"), "INDI");
    EXPECT_TRUE(is_pointer("@N1@"));
    EXPECT_FALSE(is_pointer("@N1@ and text"));
    EXPECT_FALSE(is_pointer("@@"));
    EXPECT_FALSE(is_pointer("@N1"));
    EXPECT_FALSE(is_pointer("a@b@"));
}

// The inline search against the library's, for texts on both sides of its
// 16-byte steps, the byte at every place (and twice), from every start.
TEST(GedLine, FindCharAgreesWithTheLibrary) {
    for (size_t n = 0; n <= 40; ++n) {
        for (size_t at = 0; at <= n; ++at) {
            std::string text(n, 'x');
            if (at < n) text[at] = ':';
            if (at + 17 < n) text[at + 17] = ':';
            const std::string_view v(text);
            for (size_t from = 0; from <= n + 1; ++from)
                ASSERT_EQ(find_char(v, ':', from), v.find(':', from))
                    << n << " " << at << " " << from;
        }
    }
}

TEST(GedDate, OneDateInCapitals) {
    const struct {
        const char* value;
        const char* date;
    } cases[] = {
        {"20 JUL 1906", "20 JUL 1906"},
        {"20 jul 1906", "20 JUL 1906"},
        {"21 Jul 2008", "21 JUL 2008"},
        {"ABT 20 JUL 1906", "20 JUL 1906"},
        {"abt 20 Jul 1906", "20 JUL 1906"},
        {"CAL 1906", "1906"},
        {"EST JUL 1906", "JUL 1906"},
        {"BEF 1906", "1906"},
        {"AFT 1 JAN 1990", "1 JAN 1990"},
        {"INT 20 JUL 1906 (as stated)", "20 JUL 1906"},
        {"FROM 1945 TO 1985", "1945"},
        {"TO 1985", "1985"},
        {"BET 1 DEC 1950 AND 1951", "1 DEC 1950"},
        {"bet 1900 and 1910", "1900"},
        {"@#DJULIAN@ 20 JUL 1706", "20 JUL 1706"},
        {"ABT @#DJULIAN@ 1706", "1706"},
        {"@#DFRENCH R@ 1 VEND 12", "1 VEND 12"},
        {"JULIAN 20 JUL 1706", "20 JUL 1706"},
        {"GREGORIAN 1 JAN 2000", "1 JAN 2000"},
        {"  20   JUL  1906  ", "20 JUL 1906"},
        {"(died young)", "(died young)"},  // a bare phrase stays as it is
        {"1906 to 1950", "1906"},
        {"1 Dec 1950 AND 1951", "1 DEC 1950"},
        {"20 Jul 1906 (about)", "20 JUL 1906"},
        {"20 jul 1906 B.C.", "20 JUL 1906 B.C."},
        {"20  jul 1906", "20 JUL 1906"},
        {"5 TOT 1906", "5 TOT 1906"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(date_of_value(c.value), c.date) << c.value;
}

TEST(NoteLineForm, PositionsCountInTheText) {
    auto form = [](const char* text) {
        std::string line;
        note_line_form(text, line);
        return line;
    };
    auto pad = [](std::string s) {
        s.resize(60, ' ');
        return s;
    };
    EXPECT_EQ(form("REDDING"), pad("1 NOTE REDDING"));
    EXPECT_EQ(form("Zip Code: 06875"), pad("1 NOTE Zip Code: 06875"));
    // The zip is the 5 characters after "Zip Code: ", wherever it stands.
    EXPECT_EQ(form("Residence Zip Code: 06875 (CT)"), pad("1 NOTE Zip Code: 06875"));
    EXPECT_EQ(form("Zip Code: 12"), pad("1 NOTE Zip Code: 12"));
    EXPECT_EQ(form("Zip Code:"), pad("1 NOTE Zip Code: "));
    // A kind marker decides before a zip.
    EXPECT_EQ(form("Death Benefit Zip Code: 06875"), pad("1 NOTE Death Benefit Zip Code: 06875"));
    // A long text (CONC joined) is kept whole.
    const std::string longer(70, 'X');
    EXPECT_EQ(form(longer.c_str()), "1 NOTE " + longer);
}
