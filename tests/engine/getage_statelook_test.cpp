// Ages at death and state codes of place lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/state.h"
#include "engine/getage.h"
#include "engine/numtext.h"
#include "engine/statelook.h"

namespace {

struct AgeCase {
    const char* birth;
    const char* death;
    int age;
};

TEST(GetAge, ExamplesFromTheDateRules) {
    const AgeCase cases[] = {
        {"20 JUL 1906", "15 MAR 1990", 83},  // birthday not reached
        {"20 JUL 1906", "15 JUL 1990", 84},  // same month counts as reached
        {"20 JUL 1906", "15 NOV 1990", 84},
        {"   JUL 1906", "15 MAR 1990", 83},  // month-year form reads the same
        {"       1906", "15 MAR 1990", 0},   // birth year only
        {"           ", "15 MAR 1990", 0},   // birth empty
        {"20 JUL 1906", "       1990", 0},   // death year only
        {"20 jul 1906", "15 MAR 1990", 0},   // lower case is no month name
        {"20 Jul 1906", "15 MAR 1990", 0},
        {" 1 JAN 1990", " 1 JAN 1980", -10},  // death before birth: negative
        {" 1 JAN 1880", " 1 FEB 1990", 110},
        {"   JAN    X", " 1 FEB 1990", 1990},  // no year digits: year 0
        {" 1 DEC 1900", " 1 JAN 1950", 49},
        {"JUL 1906", "15 MAR 1990", 83},  // shorter texts than the field's 11
        {"JUL 19", "MAR 1990", 1970},     // the year is what digits follow
        {"DEC", "JAN 1950", 1949},        // a name with nothing after it: year 0
    };
    for (const AgeCase& c : cases) {
        GETAGE(c.birth, c.death);
        EXPECT_EQ(G.AGELSTBD, c.age) << c.birth << " / " << c.death;
    }
}

TEST(GetAge, TheLaterMonthOfTheYearWinsWhenTwoNamesOccur) {
    // JAN and MAR both occur: MAR (later in the list) sets month 3 and the
    // year after it.
    EXPECT_EQ(age_years("JAN MAR 1900", "15 FEB 1950"), 49);
    EXPECT_EQ(age_years("MAR 1900 JAN", "15 FEB 1950"), 49);
    // The same name twice: the year after its first place counts.
    EXPECT_EQ(age_years("MAR 1900 MAR 1920", "15 FEB 1950"), 49);
}

// The month and year of a date text read plainly: the latest month of the
// year whose name occurs, the number in the four characters after its first
// place and one blank.
int plain_months_apart(std::string_view birth, std::string_view death) {
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    auto month_year = [](std::string_view date, int& year) {
        int month = 0;
        for (int m = 12; m >= 1 && month == 0; --m) {
            const size_t at = date.find(months[m - 1]);
            if (at == std::string_view::npos) continue;
            month = m;
            year = 0;
            if (at + 4 < date.size()) year = std::atoi(std::string(date.substr(at + 4, 4)).c_str());
        }
        return month;
    };
    int by = 0, dy = 0;
    const int bm = month_year(birth, by), dm = month_year(death, dy);
    if (bm == 0 || dm == 0) return 0;
    return bm > dm ? dy - 1 - by : dy - by;
}

// Texts of 11 characters made of the bytes dates hold (digits, blanks,
// capitals of the month names, a small letter, a sign) in every mix, and
// the usual forms with every month, against the plain reading.
TEST(GetAge, MadeUpTextsFollowTheRules) {
    const std::string bytes = " 0123456789JANFEBMRPYULGSOCTVDa-+";
    uint32_t seed = 99;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    const char* const usual[] = {"20 JUL 1906", " 1 DEC 1950", "   MAR 1900", "       1906",
                                 "15 JAN 2001", "           ", "   NOV 0000", "31 AUG 9999"};
    std::vector<std::string> texts;
    for (const char* u : usual) {
        // Each usual text, and with each byte in turn at each place.
        texts.push_back(u);
        for (size_t at = 0; at < 11; ++at) {
            for (char c : bytes) {
                std::string t = u;
                t[at] = c;
                texts.push_back(t);
            }
        }
    }
    for (int i = 0; i < 5000; ++i) {
        std::string t(11, ' ');
        for (char& c : t) c = bytes[next(uint32_t(bytes.size()))];
        if (next(2) == 0) t[2] = ' ', t[6] = ' ';  // the usual blanks, other bytes made up
        texts.push_back(t);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string& b = texts[i];
        const std::string& d = texts[(i * 7 + 3) % texts.size()];
        ASSERT_EQ(age_years(b, d), plain_months_apart(b, d)) << '"' << b << "\" / \"" << d << '"';
    }
}

TEST(NumText, RightAlignedOrAsterisks) {
    EXPECT_EQ(num_text(7, 2), " 7");
    EXPECT_EQ(num_text(84, 2), "84");
    EXPECT_EQ(num_text(100, 2), "**");
    EXPECT_EQ(num_text(-9, 2), "-9");
    EXPECT_EQ(num_text(-10, 2), "**");
    EXPECT_EQ(num_text(25, 10), "        25");
    EXPECT_EQ(num_text(0, 4), "   0");
}

struct StateCase {
    const char* line;
    const char* code;
};

TEST(StateLook, LastMatchingEntryDecides) {
    const StateCase cases[] = {
        {"2 PLAC West Virginia", "WV"},
        {"2 PLAC Charleston, Virginia", "VA"},
        {"2 PLAC Trenton, New Jersey", "NJ"},
        {"2 PLAC Jersey City", "NJ"},
        {"2 PLAC Little Rock, Arkansas", "AR"},
        {"2 PLAC Kansas City, Missouri", "MO"},
        {"2 PLAC Columbia, South Carolina", "SC"},
        {"2 PLAC Washington, District of Columbia", "WA"},
        {"2 PLAC British Columbia", "DC"},
        {"2 PLAC Providence, Rhode Island", "RI"},
        {"2 PLAC Long Island, New York", "NY"},
        {"2 PLAC Rhode Hill", "  "},  // "Island" missing
        {"2 PLAC Indianapolis", "IN"},
        {"2 PLAC Toronto, Ontario", "CN"},
        {"2 PLAC Philadelphia", "PA"},
        {"2 PLAC Baltimore", "MD"},
        {"2 PLAC Wyoming", "WY"},
        {"2 PLAC alaska", "  "},  // case counts
        {"2 PLAC Yukon Territory", "  "},
        {"", "  "},
    };
    for (const StateCase& c : cases) EXPECT_EQ(STATELOOK(c.line), c.code) << c.line;
}

// A text is found wherever it stands in a line: at the start, at the very
// end, before blanks; cut by one character it is no text.
TEST(StateLook, TextsAtEveryPlace) {
    const StateCase cases[] = {
        {"Iowa", "IA"}, {"Utah", "UT"}, {"Wyoming", "WY"}, {"District of Col", "DC"}};
    for (const StateCase& c : cases) {
        const std::string text = c.line;
        for (size_t lead = 0; lead <= 45; ++lead) {
            for (size_t trail : {size_t(0), size_t(1), size_t(9)}) {
                std::string line = std::string(lead, 'x') + text + std::string(trail, ' ');
                EXPECT_EQ(STATELOOK(line), c.code) << '"' << line << '"';
                std::string cut = std::string(lead, 'x') + text.substr(0, text.size() - 1) +
                                  std::string(trail, ' ');
                EXPECT_EQ(STATELOOK(cut), "  ") << '"' << cut << '"';
            }
        }
    }
    EXPECT_EQ(STATELOOK("I"), "  ");
    EXPECT_EQ(STATELOOK("Island Rhod"), "RI");
}

// Codes of recent place texts are kept: many texts of the same length, met
// again in another order and on a fresh thread, give the same codes, and the
// codes their state names give.
TEST(StateLook, TextsMetAgainGiveTheSameCodes) {
    const StateCase states[] = {
        {"Iowa", "IA"}, {"Utah", "UT"}, {"Ohio", "OH"}, {"Texas", "TX"}, {"Idaho", "ID"}};
    std::vector<std::string> lines;
    std::vector<std::string> want;
    for (int i = 0; i < 20000; ++i) {
        const StateCase& st = states[i % 5];
        // Digits only before the name: no other text of the table can match.
        std::string line = "2 PLAC " + std::to_string(100000 + i) + ", " + st.line;
        line.resize(60, ' ');
        lines.push_back(line);
        want.push_back(st.code);
    }
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(STATELOOK(lines[i]), want[i]) << pass << " " << lines[i];
    // Lines alike in their first 40 characters (kept in one place of the
    // memo), and the same lines with more or less fill or none.
    for (int pass = 0; pass < 2; ++pass) {
        for (const StateCase& st : states) {
            const std::string text =
                "2 PLAC Saint Mary of the Woods Township 7, " + std::string(st.line);
            for (size_t fill : {size_t(0), size_t(1), size_t(60 - text.size())}) {
                const std::string line = text + std::string(fill, ' ');
                ASSERT_EQ(STATELOOK(line), st.code) << pass << " " << line;
            }
        }
    }
    std::thread fresh([&] {
        for (size_t i = lines.size(); i-- > 0;) ASSERT_EQ(STATELOOK(lines[i]), want[i]) << lines[i];
    });
    fresh.join();
}

}  // namespace
