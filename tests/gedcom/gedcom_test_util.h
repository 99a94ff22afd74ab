// Helpers of the GEDCOM reading tests: whole runs on the headless screen in a
// fresh folder (see engine/run_test_util.h), with both output files made.
#pragma once
#include <string>
#include <vector>

#include "app/run.h"
#include "engine/run_test_util.h"
#include "reports/layout_harness.h"

namespace gedtest {

inline std::string fixture(const std::string& name) {
    return std::string(MRT_SOURCE_DIR) + "/tests/fixtures/gedcom/" + name;
}

// The real exports of other programs, when this machine has them.
inline std::string sample(const std::string& name) {
    return std::string(MRT_SOURCE_DIR) + "/../shared/samples/gedcom/" + name;
}

// One field of every record of a table, trailing blanks removed.
inline std::vector<std::string> column(const std::string& table, const char* field) {
    std::vector<std::string> out;
    Table* t = tbl_open_read(table);
    for (tbl_top(t); !tbl_eof(t); tbl_next(t)) {
        std::string v = tbl_get(t, field);
        out.push_back(v.erase(v.find_last_not_of(' ') + 1));
    }
    tbl_close(t);
    return out;
}

class GedRun : public runtest::RunTest {
protected:
    // A whole run of `source` on path `printtype` ("Continuous" on path 1, 132
    // columns on path 5) that makes OUT.ASC (fixed-width, or delimited by
    // `delim`) and OUT.DBF.
    void run_to_files(const std::string& source, int printtype = 1, const char* delim = " ") {
        set_up_run(source, printtype, delim);
        MRT4();
        ASSERT_EQ(G.ACTION, 1);
        ASSERT_TRUE(runtest::no_work_tables());
    }
    // The choices of that run, its source picked and its question answered,
    // for MRT4 to start; without `dbf`, only OUT.ASC is made.
    void set_up_run(const std::string& source, int printtype = 1, const char* delim = " ",
                    bool dbf = true) {
        headless_reset();
        G = SharedState{};
        set_color("+W/B");
        G.PRINTTYPE = printtype;
        G.ASCIIMAKE = "Y";
        G.ASCNAME = "OUT.ASC     ";
        G.ASCIIWITH = delim;
        G.DBFKEEP = dbf ? "Y" : "N";
        G.DBFNAME = "OUT.DBF     ";
        G.ACTION = 3;
        pick(source, "SOURCE.GED");
        runtest::script({ENTER});
    }
};

}  // namespace gedtest
