// The floor of a processing run: what every run does whatever it makes, and
// nothing more. It creates the work tables, imports the source's lines into
// the work table on the load's helper thread and reads every line back
// through the record loops' cursor while the load goes on, exactly as a run
// without the zip pass sets them up; no person is taken apart and no output
// is written.
//
//   bench_floor_loop SOURCE DIR
//
// Works in DIR (the work tables are made there and deleted again). Prints
// the seconds from the creation of the tables to their deletion, and the
// number of lines that begin a record (level 0), so that the caller can
// check that every line was read.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/run_tables.h"
#include "core/state.h"
#include "engine/createit.h"
#include "engine/workcursor.h"
#include "platform/headless.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_floor_loop SOURCE DIR\n");
        return 2;
    }
    const std::string source = std::filesystem::absolute(argv[1]).string();
    std::filesystem::current_path(argv[2]);
    headless_reset();
    G = SharedState{};
    G.ASCIIMAKE = "N";
    G.DBFKEEP = "N";
    G.ASCIIWITH = ",";  // no line table

    auto t0 = std::chrono::steady_clock::now();
    begin_work_load(source, true);
    CREATEIT();
    close_tables();
    load_work_table(source, true);
    open_run_tables();
    long records = 0;
    for (; !work_eof(); work_skip()) records += work_line()[0] == '0';
    close_tables();
    delete_work();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%.9f %ld\n", seconds, records);
    return 0;
}
