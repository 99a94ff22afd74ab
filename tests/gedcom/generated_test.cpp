// Many persons: a generated death-index file and the same persons in the
// standard form (notes as records after all the persons) give the same
// files, and the run says how many were read by their tags.
#include "../../bench/gen_ged.h"
#include "gedcom/gedcom_test_util.h"

using namespace gedtest;

namespace {
class Generated : public GedRun {};
}  // namespace

TEST_F(Generated, StandardFormGivesTheDeathIndexFilesAndSaysHowMany) {
    gen::write_death_index("DI.GED", 1234, 5);
    gen::write_standard("STD.GED", 1234, 5);
    run_to_files("DI.GED");
    const std::string text = runtest::read_bytes("OUT.ASC");
    const auto records = layout_harness::table_rows("OUT.DBF");
    ASSERT_EQ(records.size(), 1234u);
    put_text(22, 24, std::string(52, ' '));
    show_run_summary();
    EXPECT_EQ(runtest::cells_text(22, 24, 52), std::string(52, ' '));  // none read by tags

    run_to_files("STD.GED");
    EXPECT_EQ(runtest::read_bytes("OUT.ASC"), text);
    EXPECT_EQ(layout_harness::table_rows("OUT.DBF"), records);
    put_text(22, 24, std::string(52, ' '));
    show_run_summary();
    EXPECT_EQ(runtest::cells_text(22, 24, 52),
              "  1,234 persons read from standard GEDCOM records   ");
}
