// Only INDI records are persons: every other record is stepped over whole,
// wherever it stands.
#include "gedcom/gedcom_test_util.h"

using namespace gedtest;

namespace {

class Records : public GedRun {};

const char* const kPerson1 =
    "0 @I1@ INDI\r\n1 NAME ANN/FIRST/\r\n1 BIRT\r\n2 DATE 1 JAN 1900\r\n2 PLAC Ohio\r\n"
    "1 DEAT\r\n2 DATE 2 FEB 1970\r\n2 PLAC Iowa\r\n1 NOTE SSN: 111-11-1111\r\n";
const char* const kPerson2 =
    "0 @I2@ INDI\r\n1 NAME BOB/SECOND/\r\n1 BIRT\r\n2 DATE 3 MAR 1901\r\n2 PLAC Utah\r\n"
    "1 DEAT\r\n2 DATE 4 APR 1971\r\n2 PLAC Texas\r\n1 NOTE SSN: 222-22-2222\r\n";
// Records whose lines would read as persons if they were taken for blocks.
const char* const kOthers = "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 NAME FAM/RECORD/\r\n"
                            "0 @N1@ NOTE Zip Code: 12345\r\n1 CONT SOMEWHERE\r\n"
                            "0 @S1@ SOUR\r\n1 TITL Social Security Death Index\r\n"
                            "0 @O1@ _CUSTOM\r\n1 NAME X/CUSTOM/\r\n"
                            "0 @N2@ SNOTE A shared note\r\n";

}  // namespace

TEST_F(Records, OnlyIndiRecordsArePersons) {
    const struct {
        const char* what;
        std::string ged;
    } cases[] = {
        {"records between and after the persons", std::string("0 HEAD\r\n1 SOUR SSDF\r\n") +
                                                      kPerson1 + kOthers + kPerson2 + kOthers +
                                                      "0 TRLR\r\n"},
        // The first line with "INDI" is in the header: it begins no person.
        {"INDI in a header line",
         std::string("0 HEAD\r\n1 SOUR INDIANA ARCHIVES\r\n1 NAME HEAD/LINE/\r\n") + kOthers +
             kPerson1 + kPerson2 + "0 TRLR\r\n"},
        {"records before the first person",
         std::string(kOthers) + kPerson1 + kPerson2 + "0 TRLR\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runtest::write_bytes("SRC.GED", c.ged);
        run_to_files("SRC.GED");
        EXPECT_EQ(column("OUT.DBF", "LASTNAME"), (std::vector<std::string>{"FIRST", "SECOND"}));
        EXPECT_EQ(column("OUT.DBF", "SSNO"),
                  (std::vector<std::string>{"111-11-1111", "222-22-2222"}));
        std::filesystem::remove("OUT.ASC");
        std::filesystem::remove("OUT.DBF");
    }
}
