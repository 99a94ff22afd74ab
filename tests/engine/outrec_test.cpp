// The output record and the text line of a person, against their layouts
// put together plainly: each value cut or blank-filled to its field's width,
// and the text line's parts joined by one blank.
#include <gtest/gtest.h>

#include <string>

#include "core/state.h"
#include "engine/numtext.h"
#include "engine/outrec.h"

namespace {

std::string fitted(const std::string& text, size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

struct OutCase {
    const char* lname;
    const char* fname;
    const char* ss;
    const char* bdate;
    const char* ddate;
    const char* bplac;
    const char* dplac;
    const char* reszip;
    const char* benzip;
    int age;
};

// The usual widths, names of every length around their fields' widths, and
// values of other widths than the usual ones (a zip of 7 with its blanks,
// an empty code, a short number, a long date).
const OutCase CASES[] = {
    {"JOHNSON", "ANNA", "782-70-4238", "11 OCT 1913", "17 JUN 1973", "MO", "MN", "45156", "71302",
     59},
    {"", "", "           ", "           ", "       1976", "  ", "  ", "     ", "     ", 0},
    {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJ", "123-45-6789", "   JUL 1906", " 1 JAN 1990", "CA", "NY",
     "00501", "99950", 100},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP", "123-45-6789", "   JUL 1906", " 1 JAN 1990",
     "CA", "NY", "00501", "99950", -9},
    {"O'BRIEN", "MARY ANN", "12345", "20 JUL 1906", "15 MAR 1990", "PA", "", "06875  ", "06875  ",
     83},
    {"SMITH", "JOHN", "123-45-6789", "ABT 20 JUL 1906", "15 MAR 1990", "PA", "NJ", "06875", "1",
     84},
};

void set_person(const OutCase& c) {
    G.LNAME = c.lname;
    G.FNAME = c.fname;
    G.CNAME2 = fitted(std::string(c.lname) + " " + c.fname, 30);
    G.SS = c.ss;
    G.BDATE = c.bdate;
    G.DDATE = c.ddate;
    G.BPLAC = c.bplac;
    G.DPLAC = c.dplac;
    G.AGELSTBD = c.age;
}

TEST(OutRecord, FieldsCutOrFilledToTheirWidths) {
    for (const OutCase& c : CASES) {
        set_person(c);
        const std::string age = num_text(c.age, 2);
        const std::string want = fitted(c.lname, 20) + fitted(c.fname, 10) + fitted(c.ss, 11) +
                                 fitted(c.bdate, 11) + fitted(c.ddate, 11) + age +
                                 fitted(c.bplac, 2) + fitted(c.dplac, 2) + fitted(c.reszip, 5) +
                                 fitted(c.benzip, 5);
        std::string record;
        fill_out_record(record, c.reszip, c.benzip);
        EXPECT_EQ(record, want) << c.lname;
    }
}

TEST(OutRecord, TextLinePartsJoinedByOneBlank) {
    for (const OutCase& c : CASES) {
        set_person(c);
        const std::string want = G.CNAME2 + " " + c.ss + " " + c.bplac + " " + c.bdate + " " +
                                 c.dplac + " " + c.ddate + " " + num_text(c.age, 2) + " " +
                                 c.reszip + " " + c.benzip;
        std::string line;
        text_line(line, c.reszip, c.benzip);
        EXPECT_EQ(line, want) << c.lname;
    }
}

}  // namespace
