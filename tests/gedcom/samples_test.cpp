// The real exports of other programs (when this machine has them): every INDI
// record gives one person, read by its tags, and nothing else does.
#include <fstream>
#include <regex>

#include "engine/recloop.h"
#include "gedcom/gedcom_test_util.h"

using namespace gedtest;

namespace {

class Samples : public GedRun {};

// INDI records counted the plain way: lines "0 @X@ INDI", indented or not.
long indi_records(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    long n = 0;
    const std::regex indi(R"(^[ \t]*0 @[^@]+@ INDI\s*$)");
    while (std::getline(in, line))
        if (std::regex_match(line, indi)) ++n;
    return n;
}

}  // namespace

TEST_F(Samples, EveryIndiRecordIsOnePerson) {
    const char* names[] = {"ancestry-2025-export.ged",
                           "ansel-lf.ged",
                           "ansi-cp1252-ftm17.ged",
                           "calendar-dates.ged",
                           "cont-conc.ged",
                           "familysearch-2025-export.ged",
                           "gramps-2025-export.ged",
                           "indented-lines.ged",
                           "legacy10-2025-export.ged",
                           "level-jump-skip.ged",
                           "myheritage-2025-export.ged",
                           "rootsmagic-2026-export.ged",
                           "structural-torture.ged",
                           "utf8-unicode.ged",
                           "vendor-paf5.ged",
                           "vendor-tmg12.ged"};
    if (!std::filesystem::exists(sample(names[0]))) GTEST_SKIP() << "no samples on this machine";
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const long want = indi_records(sample(name));
        ASSERT_GT(want, 0);
        run_to_files(sample(name));
        EXPECT_EQ(long(column("OUT.DBF", "LASTNAME").size()), want);
        EXPECT_EQ(tag_read_persons(), want);
        std::filesystem::remove("OUT.ASC");
        std::filesystem::remove("OUT.DBF");
    }
}
