// The printed person lines of every layout against the same lines put
// together plainly, piece by piece, for values of the usual widths and for
// shorter, longer and empty ones. Each builder writes into one string that
// is kept from case to case, as the layouts keep theirs from person to
// person, so that a line shorter or longer than the last one is checked too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "engine/numtext.h"
#include "engine/single.h"
#include "reports/reportlines.h"

namespace {

struct PersonCase {
    const char* cname;
    const char* ss;
    const char* bdate;
    const char* bplac;
    const char* ddate;
    const char* dplac;
    int age;
    std::vector<std::string> residences;  // NOTEA; empty: never set
    std::vector<std::string> benefits;    // NOTEB
};

const std::string RES1 = "63401  HANNIBAL                      ";
const std::string RES2 = "63402  PALMYRA, MARION COUNTY, MISSOU";  // 37: over 28 at 132
const std::string BEN1 = "90210  BEVERLY HILLS                 ";
const std::string BLANKS37(37, ' ');
const std::string RES_MARKED = "R:  63401  HANNIBAL, MARION COUNTY, MISSOURI        ";

const PersonCase CASES[] = {
    // The usual widths.
    {"CLEMENS, SAMUEL               ",
     "123-45-6789",
     "30 NOV 1835",
     "MO",
     "21 APR 1910",
     "CT",
     74,
     {RES1, RES2, BLANKS37},
     {BEN1, BLANKS37}},
    // A name longer than every cut; age 100 does not fit its 2 columns.
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ, ABCDEFGH",
     "987-65-4321",
     "   JAN 1850",
     "ME",
     "   FEB 1950",
     "VT",
     100,
     {RES2},
     {RES2, RES2}},
    // Shorter values than usual, one-digit and negative ages.
    {"JOHN", "12345", "1906", "", "ABT 11 OCT 1913", "X", 5, {}, {}},
    {"SMITH, ANN", "", "", "OH", "", "", -3, {" "}, {BEN1}},
    // Everything empty.
    {"", "", "", "", "", "", 0, {}, {}},
    // The usual widths again, after the short ones.
    {"DOE, JANE                     ",
     "222-33-4444",
     " 1 JAN 1900",
     "IA",
     " 2 FEB 1970",
     "ID",
     70,
     {RES1},
     {BLANKS37}},
};

void set_person(const PersonCase& c) {
    G.CNAME = c.cname;
    G.SS = c.ss;
    G.BDATE = c.bdate;
    G.BPLAC = c.bplac;
    G.DDATE = c.ddate;
    G.DPLAC = c.dplac;
    G.AGELSTBD = c.age;
    G.NOTEA = c.residences;
    G.NOTEB = c.benefits;
}

std::string first_entry(const std::vector<std::string>& list) {
    return list.empty() ? std::string(" ") : list[0];
}

TEST(PersonLines, TextStyleAndPlainSingleLine) {
    std::string line1, line2, line3, line5;
    for (const PersonCase& c : CASES) {
        SCOPED_TRACE(c.cname);
        set_person(c);
        const std::string cname = c.cname, age = num_text(c.age, 2);
        vor_line1(line1);
        EXPECT_EQ(line1, cname.substr(0, 27) + " B: " + c.bdate + "   (" + age + ")  " + c.bplac);
        vor_line2(line2);
        EXPECT_EQ(line2, std::string(c.ss) + std::string(16, ' ') + " D: " + c.ddate +
                             std::string(9, ' ') + c.dplac);
        // With localities: the entry after 5 blanks, or alone after 58.
        for (const std::string& entry : {RES_MARKED, std::string(" "), std::string()}) {
            vor_line1(line1, entry);
            EXPECT_EQ(line1, cname.substr(0, 27) + " B: " + c.bdate + "   (" + age + ")  " +
                                 c.bplac + "     " + entry);
            vor_line2(line2, entry);
            EXPECT_EQ(line2, std::string(c.ss) + std::string(16, ' ') + " D: " + c.ddate +
                                 std::string(9, ' ') + c.dplac + "     " + entry);
            vor_further_entry(line3, entry);
            EXPECT_EQ(line3, std::string(58, ' ') + entry);
        }
        mrt5_line(line5);
        EXPECT_EQ(line5, cname.substr(0, 25) + " " + c.ss + "    (" + c.bplac + ") " + c.bdate +
                             "     (" + c.dplac + ") " + c.ddate + "   (" + age + ")");
    }
}

TEST(PersonLines, SingleLineWithLocalitiesAtBothWidths) {
    const struct {
        int type132;
        size_t name, entry, blanks;
    } widths[] = {{1, 22, 28, 75}, {2, 25, std::string::npos, 78}};
    for (const auto& w : widths) {
        for (const PersonCase& c : CASES) {
            SCOPED_TRACE(std::to_string(w.type132) + " " + c.cname);
            set_person(c);
            const std::string cname = c.cname;
            const std::string res = first_entry(c.residences), ben = first_entry(c.benefits);
            EXPECT_EQ(single_main(w.type132),
                      cname.substr(0, w.name) + " " + c.ss + "  (" + c.bplac + ") " + c.bdate +
                          "  (" + c.dplac + ") " + c.ddate + " (" + num_text(c.age, 2) + ") " +
                          res.substr(0, w.entry) + "   " + ben.substr(0, w.entry));
            EXPECT_EQ(single_cont(w.type132, res, ben), std::string(w.blanks + 1, ' ') +
                                                            res.substr(0, w.entry) + "   " +
                                                            ben.substr(0, w.entry));
        }
    }
}

}  // namespace
