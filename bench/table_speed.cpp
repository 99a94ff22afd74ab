// Speed of the table module on large inputs:
//   1. line import of a generated 2,000,000-line .GED into MRT.DBF, and one
//      full read-back pass, each against a plain copy of the same source file
//      (dd bs=64K), measured side by side;
//   2. 100,000 exact-key seeks plus 100,000 inserts on a zip table of
//      1,000,000 records.
// Usage: bench_table_speed [DIR]   (DIR: scratch folder, default /tmp)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/lines.h"
#include "platform/table.h"
#include "platform/zipindex.h"

namespace {
using Clock = std::chrono::steady_clock;

// steady_clock never steps backwards, so a change of the system time during a run cannot distort
// or negate a result.
double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A .GED-like file: person blocks of typical lines, CR LF, ~30 bytes a line.
void make_ged(const std::string& path, long lines) {
    // Binary mode writes the CR LF pairs exactly as given, whatever the platform's text
    // convention.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const char* block[] = {"0 @I%ld@ INDI",
                           "1 NAME John Henry /SMITH%ld/",
                           "1 BIRT",
                           "2 DATE 12 JAN 1901 (Social Security)",
                           "2 PLAC Springfield, Sangamon, Illinois",
                           "1 DEAT",
                           "2 DATE 3 MAR 1988 (approximately)",
                           "1 NOTE Social Security Number: 123-45-%04ld",
                           "1 NOTE Residence Zip Code: 62704",
                           "2 CONT Springfield, Sangamon County, Illinois"};
    for (long i = 0; i < lines; ++i) {
        std::fprintf(f, block[i % 10], i % 10000);
        std::fputs("\r\n", f);
    }
    std::fclose(f);
}

double time_dd(const std::string& src, const std::string& dst) {
    std::string cmd = "dd if='" + src + "' of='" + dst + "' bs=64K status=none";
    auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "dd failed\n");
    // The time is taken before the copy is removed, so deleting it is not counted.
    double s = seconds_since(t0);
    std::filesystem::remove(dst);
    return s;
}

double time_import(const std::string& ged, long& records) {
    std::filesystem::remove("MRT.DBF");  // as the run's creation step does
    // The clock starts after the old table is gone and stops after the close, so creating,
    // opening, loading and closing the table all count as import.
    auto t0 = Clock::now();
    tbl_create("MRT.DBF", {{"LINER", 'C', 60, 0}});
    Table* t = tbl_open("MRT.DBF");
    records = lines_import(t, ged);
    tbl_close(t);
    return seconds_since(t0);
}

double time_read_back(long& checksum) {
    auto t0 = Clock::now();
    Table* t = tbl_open_read("MRT.DBF");
    checksum = 0;
    // Adding one byte of each record makes the pass use the data as well as step over it. Index 7
    // lies within the 60-wide LINER field.
    for (tbl_top(t); !tbl_eof(t); tbl_next(t)) checksum += tbl_view(t, 0)[7];
    tbl_close(t);
    return seconds_since(t0);
}

std::string zip_of(std::mt19937& rng) {
    // Five digits and the terminating zero fill the six bytes exactly; a draw of 501 becomes
    // "00501".
    char z[6];
    std::snprintf(z, sizeof z, "%05u", unsigned(rng() % 100000));
    return z;
}
std::string place_of(std::mt19937& rng) {
    return "Place " + std::to_string(rng() % 1000000) + ", County " + std::to_string(rng() % 3000);
}

void zip_bench() {
    const long base = 1000000, ops = 100000;
    std::mt19937 rng(7);
    tbl_create("MRTZIP.DBF", {{"ZIPMRT", 'C', 5, 0}, {"ZIPDESC", 'C', 50, 0}});
    Table* t = tbl_open("MRTZIP.DBF");
    std::string rec;
    for (long i = 0; i < base; ++i) {
        rec = zip_of(rng);
        std::string d = place_of(rng);
        // Blank-filling to 50 makes the raw record match the two fields laid end to end, 5 + 50
        // bytes. The longest generated description is 25 characters, so nothing is cut.
        d.resize(50, ' ');
        tbl_append_raw(t, rec + d);
    }
    tbl_close(t);
    auto t0 = Clock::now();
    zipdb_build_index();
    double build = seconds_since(t0);

    t0 = Clock::now();
    ZipDb* z = zipdb_open(true);
    double open = seconds_since(t0);

    // Keys that are there (every fourth) and keys that are not; each miss is
    // then added, as the update pass does.
    std::mt19937 again(7);
    // A second generator with the same seed replays the draws that filled the table, so existing
    // keys are recovered without keeping a million of them. This holds only while both loops call
    // zip_of and place_of in the same order.
    std::vector<std::string> present;
    for (long i = 0; i < ops / 4; ++i) {
        std::string k = zip_of(again);
        std::string d = place_of(again);
        // Passing over 30 records after each pick takes records 0, 31, 62 and so on; 25,000 picks
        // end near record 775,000, inside the table.
        for (int skip = 0; skip < 30; ++skip) (void)zip_of(again), (void)place_of(again);
        present.push_back(k + d);
    }
    long found = 0;
    t0 = Clock::now();
    for (long i = 0; i < ops; ++i) {
        // The 25,000 keys are gone through four times to make 100,000 seeks.
        if (zipdb_seek(z, present[size_t(i) % present.size()])) ++found;
    }
    for (long i = 0; i < ops; ++i) {
        // The table's own descriptions end in a digit, so the " new" ending keeps these pairs from
        // matching any of them.
        std::string zip = zip_of(rng), desc = place_of(rng) + " new";
        if (!zipdb_seek(z, zip + desc)) zipdb_append(z, zip, desc);
    }
    // The clock was not restarted between the two loops, so this covers the seeks and the inserts
    // together; closing is timed apart.
    double work = seconds_since(t0);
    t0 = Clock::now();
    zipdb_close(z);
    double close = seconds_since(t0);
    std::printf("zip table of %ld records: index build %.3f s, open %.3f s, close %.3f s\n", base,
                build, open, close);
    std::printf("zip: %ld seeks (%ld found) + %ld seek-and-insert: %.3f s (target < 1 s)\n", ops,
                found, ops, work);
}
}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "/tmp";
    // The process id gives simultaneous runs separate folders.
    std::string scratch = dir + "/mrt_bench_" + std::to_string(getpid());
    std::filesystem::create_directories(scratch);
    // The table and file names used from here on are relative, so they all land in the scratch
    // folder.
    std::filesystem::current_path(scratch);

    const long lines = 2000000;
    make_ged("BIG.GED", lines);
    std::printf("source: %ld lines, %.1f MB\n", lines,
                double(std::filesystem::file_size("BIG.GED")) / 1e6);
    time_dd("BIG.GED", "WARM.GED");  // page cache warm for both sides
    // The fastest of three rounds counts, which damps disturbance from other work on the machine;
    // the huge start values give way in the first round.
    double best_dd = 1e9, best_imp = 1e9, best_read = 1e9;
    long records = 0, checksum = 0;
    for (int round = 0; round < 3; ++round) {
        best_dd = std::min(best_dd, time_dd("BIG.GED", "COPY.GED"));
        best_imp = std::min(best_imp, time_import("BIG.GED", records));
        best_read = std::min(best_read, time_read_back(checksum));
    }
    // Each ratio divides two best times, which may come from different rounds: 0.25 s against 0.10
    // s prints 2.50.
    std::printf(
        "dd copy %.3f s; import %.3f s (%ld records), ratio %.2f; read-back %.3f s, ratio %.2f "
        "(target <= 3)\n",
        best_dd, best_imp, records, best_imp / best_dd, best_read, best_read / best_dd);
    std::filesystem::remove("MRT.DBF");

    zip_bench();
    std::filesystem::current_path(dir);
    std::filesystem::remove_all(scratch);
    return 0;
}
