// The pieces of the reading by tags: GEDCOM lines, dates, note line forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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

// Pointers against a plain byte loop: every name length up to past 16,
// a blank, an "@" or another byte at every place of the name.
TEST(GedLine, PointersAgreeWithAPlainLoop) {
    auto plain = [](std::string_view v) {
        if (v.size() < 3 || v.front() != '@' || v.back() != '@') return false;
        for (size_t i = 1; i + 1 < v.size(); ++i)
            if (v[i] == ' ' || v[i] == '@') return false;
        return true;
    };
    for (size_t k = 0; k <= 20; ++k) {
        for (size_t at = 0; at <= k; ++at) {
            for (const char c : {' ', '@', '\t', char(0xA0), char(0xC0), '`', '\0'}) {
                std::string name(k, 'N');
                if (at < k) name[at] = c;
                const std::string value = "@" + name + "@";
                ASSERT_EQ(is_pointer(value), plain(value)) << k << " " << at << " " << int(c);
            }
        }
    }
}

// The trim of the work table's fill against a plain byte loop: every
// length up to past 64, the last other byte (a letter, a tab, a byte from
// 0x80 on) at every place, and tabs among the fill.
TEST(GedLine, TrimFillAgreesWithAPlainLoop) {
    auto plain = [](std::string_view s) {
        size_t n = s.size();
        while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
        return s.substr(0, n);
    };
    for (size_t n = 0; n <= 70; ++n) {
        for (size_t at = 0; at <= n; ++at) {
            for (const char other : {'x', '\t', char(0xC4)}) {
                std::string text(n, ' ');
                if (at < n) text[at] = other;
                if (at + 3 < n) text[at + 3] = '\t';  // a tab in the fill after it
                if (at > 20) text[at - 20] = 'y';     // text well before it
                ASSERT_EQ(trim_fill_right(text), plain(text))
                    << n << " " << at << " " << int(other);
            }
        }
    }
}

// The inline reading of the usual line against the general one, on work
// table lines (60 characters) and short lines of every kind.
TEST(GedLine, UsualLinesReadAsTheGeneralReadingReadsThem) {
    std::vector<std::string> lines;
    for (const char* head :
         {"1 NAME", "2 CONT", "1 NOTE", "0 TRLR", "3 CONC", "1 _UID", "1 SEX", "1 SSN", "2 AB"}) {
        for (const char* value : {"", " ", "x", " lead", "Death Residence Localities", "A\tB", "\t",
                                  "ends in a tab\t", "\xC4\xD6 \xDC"}) {
            std::string line = std::string(head) + " " + value;
            lines.push_back(line);
            line.resize(60, ' ');
            lines.push_back(line);
        }
        lines.push_back(head);
    }
    for (const std::string& line : lines) {
        const GedLine fast = parse_ged_line(line), general = parse_other_ged_line(line);
        EXPECT_EQ(fast.level, general.level) << line;
        EXPECT_EQ(fast.xref, general.xref) << line;
        EXPECT_EQ(fast.tag, general.tag) << line;
        EXPECT_EQ(fast.value, general.value) << line;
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
    // A long text (CONC joined) is kept whole; one that just fills the line
    // has no blank after it.
    for (size_t n : {53, 54, 70}) {
        const std::string text(n, 'X');
        EXPECT_EQ(form(text.c_str()), "1 NOTE " + text) << n;
    }
}

namespace {

std::string upper_ascii(std::string_view w) {
    std::string u(w);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return u;
}

// The date rules word by word, as plainly as they read: qualifiers,
// calendar words and calendar escapes in front are stepped over, the
// words up to TO, AND or "(" are the date in capitals, and a value with
// no date beside those words stays as it stands (trimmed).
std::string reference_date(std::string_view value) {
    std::vector<std::string_view> words;
    for (size_t at = 0; at < value.size();) {
        if (value[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = value.find(' ', at);
        if (end == std::string_view::npos) end = value.size();
        words.push_back(value.substr(at, end - at));
        at = end;
    }
    const std::vector<std::string> leading = {"ABT",       "CAL",      "EST",   "BEF", "AFT",
                                              "INT",       "FROM",     "TO",    "BET", "JULIAN",
                                              "GREGORIAN", "FRENCH_R", "HEBREW"};
    size_t i = 0;
    bool open_escape = false;
    while (i < words.size()) {
        if (words[i].starts_with("@#")) {
            while (i < words.size() && !words[i].ends_with("@")) ++i;
            if (i == words.size()) open_escape = true;
            else ++i;
            continue;
        }
        const std::string u = upper_ascii(words[i]);
        if (std::find(leading.begin(), leading.end(), u) == leading.end()) break;
        ++i;
    }
    std::string date;
    for (; !open_escape && i < words.size(); ++i) {
        const std::string u = upper_ascii(words[i]);
        if (u == "TO" || u == "AND" || u[0] == '(') break;
        if (!date.empty()) date += ' ';
        date += u;
    }
    if (!date.empty()) return date;
    const size_t b = value.find_first_not_of(' ');
    if (b == std::string_view::npos) return "";
    return std::string(value.substr(b, value.find_last_not_of(' ') - b + 1));
}

}  // namespace

// Values put together from the words dates are made of, in any case, with
// one or more blanks between them and around them, against the rules read
// plainly; long values (past the usual room) among them.
TEST(GedDate, MadeUpValuesFollowTheRules) {
    const std::vector<std::string> pieces = {
        "20",      "1906", "jul",        "JUL",       "Jul",  "abt",    "ABT",       "Bet",
        "and",     "AND",  "to",         "TO",        "TOT",  "AN",     "from",      "INT",
        "(about)", "(x",   "@#DJULIAN@", "@#DFRENCH", "R@",   "julian", "Gregorian", "GREGORIAX",
        "HEBREW",  "B.C.", "\xC4\xD6",   "\t",        "a\tb", "5",      "X"};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string value(next(3) == 0 ? next(3) : 0, ' ');
        const uint32_t words = 1 + next(round % 50 == 0 ? 30 : 5);
        for (uint32_t w = 0; w < words; ++w) {
            if (w > 0) value.append(1 + (next(5) == 0 ? next(3) : 0), ' ');
            value += pieces[next(uint32_t(pieces.size()))];
        }
        if (next(4) == 0) value.append(next(3), ' ');
        ASSERT_EQ(date_of_value(value), reference_date(value)) << "[" << value << "]";
    }
}
