// The zip update pass over a large work table whose pairs are all in the
// zip table already, against the record loop of the screen listing over the
// same table, and against a plain scan that only reads each line, looks for
// a zip line and tests the keyboard.
//
//   bench_zip_pass [PERSONS]     (default 1,000,000 persons, about 20 lines each)
//
// The work table is loaded from a generated death-index file by the line
// import, as a run loads it.
//
// Runs headless in a scratch directory under /tmp, removed afterwards.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/run_tables.h"
#include "core/state.h"
#include "engine/single.h"
#include "gen_ged.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/lines.h"
#include "platform/table.h"
#include "platform/zipindex.h"
#include "zip/zipline.h"
#include "zip/zipupdate.h"

namespace {
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What every record loop does per line at the least.
double plain_scan(long& zip_lines) {
    auto start = std::chrono::steady_clock::now();
    Table* t = tbl_open_read("MRT.DBF");
    zip_lines = 0;
    for (tbl_top(t); !tbl_eof(t); tbl_next(t)) {
        if (is_zip_line(tbl_view(t, 0))) ++zip_lines;
        if (key_waiting()) read_key_nowait();
    }
    tbl_close(t);
    return seconds_since(start);
}

// The screen listing's record loop, continuous, no output files.
double listing_loop() {
    G.PRINTTYPE = 1;
    G.LINECK = false;
    G.STOPLETTER = "N";
    G.ASCIIMAKE = "N";
    G.DBFKEEP = "N";
    open_run_tables();
    G.TOTLINES = tbl_count(G.WORKTABLE);
    G.NOTEA.assign(50, " ");
    G.NOTEB.assign(50, " ");
    auto start = std::chrono::steady_clock::now();
    single_loop();
    double seconds = seconds_since(start);
    close_tables();
    return seconds;
}

double timed_pass(ZipCounts& c) {
    auto start = std::chrono::steady_clock::now();
    c = zip_pass();
    return seconds_since(start);
}
}  // namespace

int main(int argc, char** argv) {
    long persons = argc > 1 ? std::atol(argv[1]) : 1000000;
    char tmpl[] = "/tmp/mrt_bench_zip_XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    std::filesystem::path dir = tmpl, old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    headless_reset();
    G.ZIPACTIVE = true;

    tbl_create("MRTZIP.DBF", {{"ZIPMRT", 'C', 5, 0}, {"ZIPDESC", 'C', 50, 0}});
    zipdb_build_index();
    gen::write_death_index("BENCH.GED", persons);
    tbl_create("MRT.DBF", {{"LINER", 'C', 60, 0}});
    Table* work = tbl_open("MRT.DBF");
    long lines = lines_import(work, "BENCH.GED");
    tbl_close(work);
    std::printf("work table: %ld persons, %ld lines\n", persons, lines);

    ZipCounts learn, found;
    double t_learn = timed_pass(learn);
    std::printf("first pass (learning):   %7.3f s, %ld pairs added\n", t_learn, learn.ZIPADD);

    long zip_lines = 0;
    double t_scan = plain_scan(zip_lines);
    double t_found = timed_pass(found);
    std::printf("plain scan of the lines: %7.3f s (%ld zip lines)\n", t_scan, zip_lines);
    std::printf("second pass (all found): %7.3f s, %ld pairs added, %ld lines passed\n", t_found,
                found.ZIPADD, found.ENTRYPROC);
    double t_loop = listing_loop();
    std::printf("record loop of the listing: %7.3f s\n", t_loop);
    std::printf("ratio second pass / record loop: %.2f\n", t_found / t_loop);
    std::printf("ratio second pass / plain scan:  %.2f\n", t_found / t_scan);

    tbl_close_all();
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    return found.ZIPADD == 0 && found.ENTRYPROC == lines ? 0 : 1;
}
