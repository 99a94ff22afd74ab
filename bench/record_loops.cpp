// Speed of the record loops alone: every output path over one loaded work
// table, with both output tables filled, on the headless screen; the printer
// writes to a file. Prints persons per second for each path.
//
//   bench_record_loops [PERSONS]   (default 200000)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/run_tables.h"
#include "core/state.h"
#include "engine/createit.h"
#include "engine/single.h"
#include "gen_ged.h"
#include "platform/headless.h"
#include "platform/lines.h"
#include "platform/printer.h"
#include "platform/table.h"
#include "reports/layouts.h"

namespace fs = std::filesystem;

namespace {

struct Path {
    const char* name;
    int printtype;
    int type132;
};

// CPU time of the process so far (user and system), steadier than the wall
// clock on a busy machine.
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double wall, cpu;
};

Timing run_path(const Path& p, const fs::path& ged) {
    G = SharedState{};
    headless_reset();
    G.PRINTTYPE = p.printtype;
    G.TYPE132 = p.type132;
    G.ASCIIMAKE = "Y";
    G.ASCIIWITH = " ";
    G.DBFKEEP = "Y";
    G.LINECK = false;
    G.STOPLETTER = "N";
    G.FILETOUSE = ged.filename().string();
    // The work table is loaded whole before the loop starts, as in a run with
    // the zip pass.
    begin_work_load(ged.string(), false);
    CREATEIT();
    close_tables();
    load_work_table(ged.string(), false);
    open_run_tables();
    G.NOTEA.assign(50, " ");
    G.NOTEB.assign(50, " ");
    fs::remove("PRINTER.PRN");
    if (p.printtype != 1) {
        printer_on();
        screen_copy_off();
    }
    auto start = std::chrono::steady_clock::now();
    double cpu_start = cpu_seconds();
    if (p.printtype == 1 || p.printtype == 5) single_loop();
    else layout_pass(p.printtype);
    printer_off();
    close_tables();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    screen_copy_on();
    return {seconds, cpu_seconds() - cpu_start};
}

}  // namespace

int main(int argc, char** argv) {
    long persons = argc > 1 ? std::atol(argv[1]) : 200000;
    fs::path dir = fs::temp_directory_path() / ("mrt_bench_loops_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    setenv("MRT_PRINTER", (dir / "PRINTER.PRN").c_str(), 1);
    fs::path ged = dir / "BENCH.GED";
    gen::write_death_index(ged.string(), persons);
    const Path paths[] = {
        {"screen listing, continuous", 1, 1},       {"single line with localities, 132", 5, 1},
        {"single line with localities, 160", 5, 2}, {"VOR text style", 2, 1},
        {"VOR text style with localities", 3, 1},   {"single line, no localities", 4, 1}};
    std::printf("%ld persons, record loop only (work table loaded beforehand)\n", persons);
    for (const Path& p : paths) {
        Timing t = run_path(p, ged);
        std::printf("  %-36s %7.3f s wall %10.0f persons/s   %7.3f s CPU %10.0f persons/s\n",
                    p.name, t.wall, double(persons) / t.wall, t.cpu, double(persons) / t.cpu);
    }
    fs::current_path("/");
    fs::remove_all(dir);
    return 0;
}
