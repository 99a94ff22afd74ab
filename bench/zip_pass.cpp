// The zip update pass over a large work table, learning into an empty zip
// table and then with every pair already in it, against the record loop of
// the screen listing over the same table, and against a plain scan that
// only reads each line, looks for a zip line and tests the keyboard.
//
//   bench_zip_pass [PERSONS [ROUNDS]]   (default 1,000,000 persons, about 20
//                                        lines each, and 3 rounds)
//
// The work table is loaded from a generated death-index file by the line
// import, as a run loads it, afresh in each round (the record loop gives the
// table's pages back to the file system behind it, so it comes last). Each
// round starts from an empty zip table and times the four, one after the
// other; the medians are shown.
//
// Targets: the second pass within 1.2 times the record loop, the learning
// pass within 1.5 times, and under 64 MB peak memory; the program exits
// with 1 when one is missed.
//
// Runs headless in a scratch directory under /tmp, removed afterwards.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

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

// BENCH.GED imported into a new work table, as a run loads it. Its pages are
// left to the write-back, as after a run's load: the record loop gives the
// pages back behind it as it would in a run (a table already written to the
// disk would make that slower).
long load_work_table() {
    tbl_create("MRT.DBF", {{"LINER", 'C', 60, 0}});
    Table* work = tbl_open("MRT.DBF");
    const long lines = lines_import(work, "BENCH.GED");
    tbl_close(work);
    return lines;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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

    gen::write_death_index("BENCH.GED", persons);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<double> t_learn, t_scan, t_found, t_loop;
    ZipCounts learn, found;
    long lines = 0, zip_lines = 0;
    bool same_pairs = true;  // every round's learning pass added as many pairs
    long first_adds = 0;
    for (int round = 0; round < rounds; ++round) {
        // The record loop gives the pages of the work table back behind it
        // (the table reads as zeros afterwards): each round loads it afresh.
        lines = load_work_table();
        if (round == 0) std::printf("work table: %ld persons, %ld lines\n", persons, lines);
        tbl_create("MRTZIP.DBF", {{"ZIPMRT", 'C', 5, 0}, {"ZIPDESC", 'C', 50, 0}});
        zipdb_build_index();
        t_learn.push_back(timed_pass(learn));
        t_scan.push_back(plain_scan(zip_lines));
        t_found.push_back(timed_pass(found));
        if (round == 0) first_adds = learn.ZIPADD;
        if (learn.ZIPADD != first_adds) same_pairs = false;
        t_loop.push_back(listing_loop());  // last: it leaves the table empty
        std::printf("round %d: learning %.3f s, plain scan %.3f s, second pass %.3f s, "
                    "record loop %.3f s\n",
                    round + 1, t_learn.back(), t_scan.back(), t_found.back(), t_loop.back());
    }
    const double learn_s = median(t_learn), scan_s = median(t_scan), found_s = median(t_found),
                 loop_s = median(t_loop);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak_mb = double(usage.ru_maxrss) / 1024.0;

    std::printf("medians of %d rounds:\n", rounds);
    std::printf("first pass (learning):   %7.3f s, %ld pairs added\n", learn_s, learn.ZIPADD);
    std::printf("plain scan of the lines: %7.3f s (%ld zip lines)\n", scan_s, zip_lines);
    std::printf("second pass (all found): %7.3f s, %ld pairs added, %ld lines passed\n", found_s,
                found.ZIPADD, found.ENTRYPROC);
    std::printf("record loop of the listing: %7.3f s\n", loop_s);
    const double found_ratio = found_s / loop_s, learn_ratio = learn_s / loop_s;
    std::printf("ratio second pass / record loop: %.2f (target <= 1.20)\n", found_ratio);
    std::printf("ratio learning pass / record loop: %.2f (target <= 1.50)\n", learn_ratio);
    std::printf("ratio second pass / plain scan:  %.2f\n", found_s / scan_s);
    std::printf("peak memory: %.1f MB (target < 64)\n", peak_mb);

    tbl_close_all();
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    const bool counts_right = found.ZIPADD == 0 && found.ENTRYPROC == lines && learn.ZIPADD > 0;
    if (!counts_right)
        std::printf("the learning pass added nothing, or the second pass added pairs or missed "
                    "lines\n");
    if (!same_pairs) std::printf("the rounds' learning passes added different numbers of pairs\n");
    return counts_right && same_pairs && found_ratio <= 1.2 && learn_ratio <= 1.5 && peak_mb < 64
               ? 0
               : 1;
}
