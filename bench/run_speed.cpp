// Speed and memory of the whole processing run, on generated death-index
// files of 10,000, 100,000 and 1,000,000 persons (about 20 lines each).
//
// For each file it times a plain copy (dd bs=64K) and then, each in a child
// process of its own so that its peak memory is its own, the real run on the
// headless screen:
//   path 1  "Continuous" screen listing, fixed-width ASCII file and .DBF file;
//   path 5  single-line layout with localities at 132 columns into a printer
//           file, with the same two files.
// It prints the run's time (load, extraction and both output files, as the
// child times MRT4) and the whole child process's time, persons per second
// through the run, the child's peak resident memory, and the child's time as
// a multiple of the copy's (both whole processes). Each pair (copy, run) is timed
// ROUNDS times, one after the other, and the median of each is shown, so
// that a moment of other load on the machine does not decide the figures.
//
// Targets: at least 300,000 persons per second, under 64 MB peak for the
// 1,000,000-person file, and within 12 times the copy.
//
// Usage: bench_run_speed [DIR [PERSONS...]]
//   DIR      scratch folder (default /tmp); about 2.5 GB for the largest file
//   PERSONS  file sizes to run (default 10000 100000 1000000)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/run.h"
#include "core/state.h"
#include "gen_ged.h"
#include "platform/colour.h"
#include "platform/headless.h"
#include "platform/keycodes.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The child leaves the time of its run here, in its work folder.
constexpr const char* RUN_TIME_FILE = "RUN.TIME";

double time_dd(const std::string& src, const std::string& dst) {
    std::string cmd = "dd if='" + src + "' of='" + dst + "' bs=64K status=none";
    auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "dd failed\n");
    double s = seconds_since(t0);
    fs::remove(dst);
    return s;
}

// The child: one run in the current folder, as the main loop starts it
// after the options dialog. Returns 0 when the files came out whole.
int one_run(int path, const std::string& source, long persons) {
    headless_reset();
    G = SharedState{};
    set_color("+W/B");
    G.READTHIS = source;
    G.FILETOUSE = fs::path(source).filename().string();
    G.PRINTTYPE = path;
    G.TYPE132 = 1;
    G.ASCIIMAKE = "Y";
    G.ASCNAME = "OUT.ASC";
    G.ASCIIWITH = " ";
    G.DBFKEEP = "Y";
    G.DBFNAME = "OUT.DBF";
    G.ACTION = 3;
    setenv("MRT_PRINTER", (fs::current_path() / "PRINTER.PRN").c_str(), 1);
    script_keys({ENTER});  // "Continuous" on path 1, 132 columns on path 5
    auto t0 = Clock::now();
    MRT4();
    const double run_seconds = seconds_since(t0);
    if (FILE* f = std::fopen(RUN_TIME_FILE, "w")) {
        std::fprintf(f, "%.9f\n", run_seconds);
        std::fclose(f);
    }
    auto text = static_cast<long long>(fs::file_size("OUT.ASC"));
    if (G.PROCREC != persons || text != persons * 132LL + 1 || !fs::exists("OUT.DBF")) {
        std::fprintf(stderr, "path %d: %ld persons, text file %lld bytes\n", path, G.PROCREC, text);
        return 1;
    }
    return 0;
}

struct Result {
    double seconds = 0;      // the child process, from its start to its end
    double run_seconds = 0;  // the run itself, as the child timed it
    long peak_kb = 0;
    bool ok = false;
};

Result spawn_run(const char* self, int path, const std::string& source, long persons,
                 const fs::path& work) {
    fs::remove_all(work);
    fs::create_directories(work);
    std::string p = std::to_string(path), n = std::to_string(persons),
                src = fs::absolute(source).string();
    std::string dir = work.string();
    std::vector<char*> argv = {const_cast<char*>(self),
                               const_cast<char*>("--one"),
                               p.data(),
                               src.data(),
                               n.data(),
                               dir.data(),
                               nullptr};
    auto t0 = Clock::now();
    pid_t pid;
    Result r;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ) != 0) return r;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.seconds = seconds_since(t0);
    r.peak_kb = usage.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (FILE* f = std::fopen((work / RUN_TIME_FILE).c_str(), "r")) {
        r.ok = std::fscanf(f, "%lf", &r.run_seconds) == 1 && r.ok;
        std::fclose(f);
    } else {
        r.ok = false;
    }
    fs::remove_all(work);
    return r;
}

// The same run made by the program itself as a batch run (build/mrtprint
// beside this benchmark), timed as a whole process like the child above.
Result spawn_batch(const std::string& program, int path, const std::string& source, long persons,
                   const fs::path& work) {
    fs::remove_all(work);
    fs::create_directories(work);
    std::string src = fs::absolute(source).string();
    std::vector<std::string> args = {program,   "--run", src,       "--text",
                                     "OUT.ASC", "--dbf", "OUT.DBF", "--quiet"};
    if (path == 5)
        args.insert(args.end(), {"--layout", "single-localities", "--printer", "PRINTER.PRN"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
    auto t0 = Clock::now();
    pid_t pid;
    Result r;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return r;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.seconds = r.run_seconds = seconds_since(t0);
    r.peak_kb = usage.ru_maxrss;
    std::error_code ec;
    auto text = static_cast<long long>(fs::file_size(work / "OUT.ASC", ec));
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && text == persons * 132LL + 1;
    fs::remove_all(work);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--one") {  // the child: --one PATH SOURCE PERSONS DIR
        if (argc != 6) return 2;
        fs::current_path(argv[5]);
        return one_run(std::atoi(argv[2]), argv[3], std::atol(argv[4]));
    }
    fs::path dir = argc > 1 ? argv[1] : "/tmp";
    std::vector<long> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {10000, 100000, 1000000};
    fs::path scratch = dir / ("mrt_run_bench_" + std::to_string(getpid()));
    fs::create_directories(scratch);
    std::string self = fs::canonical("/proc/self/exe").string();
    std::string program = (fs::path(self).parent_path() / "mrtprint").string();

    constexpr int ROUNDS = 3;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    bool all_met = true;
    std::printf("%9s %-6s %8s %8s %8s %12s %8s %7s\n", "persons", "path", "run s", "child s",
                "dd s", "persons/s", "peak MB", "ratio");
    for (long persons : sizes) {
        std::string source = (scratch / "SRC.GED").string();
        gen::write_death_index(source, persons, 1);
        time_dd(source,
                (scratch / "WARM.GED").string());  // source in the page cache for both sides
        for (int path : {1, 5}) {
            std::vector<double> dds, runs, children, batches;
            long peak_kb = 0, batch_peak_kb = 0;
            bool ok = true, batch_ok = true;
            for (int round = 0; round < ROUNDS; ++round) {
                dds.push_back(time_dd(source, (scratch / "COPY.GED").string()));
                Result r = spawn_run(self.c_str(), path, source, persons, scratch / "work");
                runs.push_back(r.run_seconds);
                children.push_back(r.seconds);
                peak_kb = std::max(peak_kb, r.peak_kb);
                ok = ok && r.ok;
                Result b = spawn_batch(program, path, source, persons, scratch / "work");
                batches.push_back(b.seconds);
                batch_peak_kb = std::max(batch_peak_kb, b.peak_kb);
                batch_ok = batch_ok && b.ok;
            }
            double dd = median(dds), run = median(runs), child = median(children);
            // The rate is that of the run; the ratio compares two whole
            // processes, the run's child and dd, started alike.
            double rate = double(persons) / run, ratio = child / dd,
                   peak = double(peak_kb) / 1024.0;
            bool met = ok && rate >= 300000 && ratio <= 12 && (persons < 1000000 || peak < 64);
            all_met = all_met && met;
            std::printf("%9ld %-6s %8.3f %8.3f %8.3f %12.0f %8.1f %7.2f %s\n", persons,
                        path == 1 ? "1" : "5/132", run, child, dd, rate, peak, ratio,
                        !ok   ? "FAILED"
                        : met ? ""
                              : "below target");
            // The batch run against the same run started as the dialogs
            // start it, both whole processes: no slower (10% for the noise
            // of a shared machine).
            double batch = median(batches), versus = batch / child;
            bool batch_met = batch_ok && versus <= 1.10;
            all_met = all_met && batch_met;
            std::printf("%9ld %-6s %8s %8.3f %8s %12.0f %8.1f %7.2f x the child above %s\n",
                        persons, path == 1 ? "1 bat" : "5 bat", "", batch, "",
                        double(persons) / batch, double(batch_peak_kb) / 1024.0, versus,
                        !batch_ok   ? "FAILED"
                        : batch_met ? ""
                                    : "below target");
            std::fflush(stdout);
        }
        fs::remove(source);
    }
    fs::remove_all(scratch);
    std::printf("targets: >= 300000 persons/s, < 64 MB peak at 1,000,000 persons, <= 12 x dd, "
                "batch <= 1.10 x the child: %s\n",
                all_met ? "met" : "NOT met");
    return all_met ? 0 : 1;
}
