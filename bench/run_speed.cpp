// Speed, memory and disk space of the whole processing run, on generated
// death-index files of 10,000, 100,000 and 1,000,000 persons (about 20 lines
// each), and with --big also 10,000,000; and on the same persons in the
// standard form of another program's GEDCOM 5.5.1 file (rows "1 std" and
// "5 std": names with GIVN and SURN, other tags between, LF line ends, UTF-8,
// and three notes a person as pointers to note records that stand after all
// the persons).
//
// For each file and path it times, one after the other and each as a process
// of its own:
//   dd     a plain copy of the source (dd bs=64K, started through the shell);
//   floor  bench_floor_loop: the work tables made, the source's lines imported
//          into the work table and read back, as every run does at the least;
//   run    the real run on the headless screen, in a child process so that
//          its peak memory is its own:
//            path 1  "Continuous" screen listing, fixed-width ASCII file and
//                    .DBF file;
//            path 5  single-line layout with localities at 132 columns into a
//                    printer file, with the same two files.
// Each run is also made as a batch run, build/mrtprint --run with the same
// choices, as a whole process beside the child ("1 bat", "5 bat"), held to
// at most 1.10 times the child's time.
// Each set is timed ROUNDS times and the medians are shown, so that a
// moment of other load on the machine does not decide the figures. "run s"
// is the run itself (load, extraction and both output files, as the child
// times MRT4); "x dd" is the whole child process against the whole dd
// process; "x floor" is the run against the floor, both timed inside their
// processes from the creation of the tables. "peak MB" is the child's peak
// resident memory, "disk MB" the most space its work folder took up (the
// source not counted), sampled every few milliseconds.
//
// Targets: path 1 at least 1,000,000 and path 5 at least 800,000 persons per
// second at 100,000 persons and more, and the standard form at least 300,000
// on both paths; under 64 MB peak at every size; at 10,000,000 persons the
// time per person within 1.2 times that at 1,000,000. For that last target
// each round of a row above 1,000,000 persons also runs 1,000,000 persons of
// the same form and path just before, and the medians of those runs are the
// measure: the speed of this shared machine drifts by up to 1.7 times within
// the minutes between a size's rows and the next size's. The ratio to the
// 1,000,000-person row itself is shown beside it.
//
// Usage: bench_run_speed [--big] [DIR [PERSONS...]]
//   --big    adds the 10,000,000-person file (about 4 GB, and some 25 GB
//            more in DIR while it runs)
//   DIR      scratch folder (default /tmp); about 2.5 GB for 1,000,000 persons
//   PERSONS  file sizes to run (default 10000 100000 1000000)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// Each timed process starts with nothing of the one before still on its way
// to disk: without that, a process that follows one writing hundreds of MB
// shares the disk with that writing (the batch run always followed the child).
void settle() { ::sync(); }

double time_dd(const std::string& src, const std::string& dst) {
    std::string cmd = "dd if='" + src + "' of='" + dst + "' bs=64K status=none";
    settle();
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

// Space the files of `dir` take up on the disk (the blocks they hold).
long long disk_bytes(const fs::path& dir) {
    long long bytes = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0)
            bytes += static_cast<long long>(st.st_blocks) * 512;
    }
    return bytes;
}

struct Child {
    double seconds = 0;  // the process, from its start to its end
    long peak_kb = 0;
    long long disk_peak = 0;  // of its work folder
    bool ok = false;
};

// Starts `argv` in `work` with its standard output into `out_file` there,
// samples the folder's disk space until it ends.
Child spawn_in(const std::vector<std::string>& args, const fs::path& work, const char* out_file) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (work / out_file).string();
    posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Child c;
    settle();
    auto t0 = Clock::now();
    pid_t pid;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return c;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        c.disk_peak = std::max(c.disk_peak, disk_bytes(work));
        usleep(2000);
    }
    c.seconds = seconds_since(t0);
    c.peak_kb = usage.ru_maxrss;
    c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return c;
}

struct Result {
    Child child;
    double run_seconds = 0;    // the run itself, as the child timed it
    double floor_seconds = 0;  // the floor loop, as it timed itself
};

Result spawn_run(const std::string& self, int path, const std::string& source, long persons,
                 const fs::path& work) {
    fs::remove_all(work);
    fs::create_directories(work);
    Result r;
    r.child = spawn_in({self, "--one", std::to_string(path), fs::absolute(source).string(),
                        std::to_string(persons), work.string()},
                       work, "RUN.OUT");
    if (FILE* f = std::fopen((work / RUN_TIME_FILE).c_str(), "r")) {
        r.child.ok = std::fscanf(f, "%lf", &r.run_seconds) == 1 && r.child.ok;
        std::fclose(f);
    } else {
        r.child.ok = false;
    }
    fs::remove_all(work);
    return r;
}

// The floor loop over the same source; false when it did not read every one
// of its `records` records.
bool spawn_floor(const std::string& floor, const std::string& source, long records_wanted,
                 const fs::path& work, double& seconds) {
    fs::remove_all(work);
    fs::create_directories(work);
    Child c = spawn_in({floor, fs::absolute(source).string(), work.string()}, work, "FLOOR.OUT");
    long records = 0;
    bool ok = false;
    if (FILE* f = std::fopen((work / "FLOOR.OUT").c_str(), "r")) {
        ok = std::fscanf(f, "%lf %ld", &seconds, &records) == 2 && records == records_wanted;
        std::fclose(f);
    }
    fs::remove_all(work);
    return c.ok && ok;
}

// The same run made by the program itself as a batch run (build/mrtprint
// beside this benchmark), timed as a whole process like the child.
Child spawn_batch(const std::string& program, int path, const std::string& source, long persons,
                  const fs::path& work) {
    fs::remove_all(work);
    fs::create_directories(work);
    std::vector<std::string> args = {program,   "--run",   fs::absolute(source).string(),
                                     "--text",  "OUT.ASC", "--dbf",
                                     "OUT.DBF", "--quiet"};
    if (path == 5)
        args.insert(args.end(), {"--layout", "single-localities", "--printer", "PRINTER.PRN"});
    Child c = spawn_in(args, work, "BATCH.OUT");
    std::error_code ec;
    auto text = static_cast<long long>(fs::file_size(work / "OUT.ASC", ec));
    c.ok = c.ok && text == persons * 132LL + 1;
    fs::remove_all(work);
    return c;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--one") {  // the child: --one PATH SOURCE PERSONS DIR
        if (argc != 6) return 2;
        fs::current_path(argv[5]);
        return one_run(std::atoi(argv[2]), argv[3], std::atol(argv[4]));
    }
    bool big = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--big") big = true;
        else args.push_back(argv[i]);
    }
    fs::path dir = args.empty() ? "/tmp" : args[0];
    std::vector<long> sizes;
    for (size_t i = 1; i < args.size(); ++i) sizes.push_back(std::atol(args[i].c_str()));
    if (sizes.empty()) sizes = {10000, 100000, 1000000};
    if (big) sizes.push_back(10000000);
    fs::path scratch = dir / ("mrt_run_bench_" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string floor = (fs::path(self).parent_path() / "bench_floor_loop").string();
    const std::string program = (fs::path(self).parent_path() / "mrtprint").string();

    constexpr int ROUNDS = 3;
    constexpr long BESIDE_PERSONS = 1000000;
    // The two forms of the same persons.
    struct Form {
        const char* suffix;  // of the row names
        bool standard;
        double path1_rate, path5_rate;  // persons/s wanted from 100,000 persons on
    };
    constexpr Form FORMS[] = {{"", false, 1000000, 800000}, {" std", true, 300000, 300000}};
    bool all_met = true;
    double per_person_1m[2][6] = {};  // by form and path, at 1,000,000 persons
    std::printf("%9s %-9s %8s %8s %8s %8s %12s %6s %7s %8s %8s\n", "persons", "path", "run s",
                "child s", "dd s", "floor s", "persons/s", "x dd", "x floor", "peak MB", "disk MB");
    for (long persons : sizes) {
        for (const Form& form : FORMS) {
            std::string source = (scratch / "SRC.GED").string();
            // HEAD, the persons and TRLR begin a record, and in the standard
            // form the three note records of each person.
            long records = persons + 2;
            if (form.standard) {
                gen::write_standard(source, persons, 1);
                records += 3 * persons;
            } else {
                gen::write_death_index(source, persons, 1);
            }
            // The 1,000,000 persons run beside a bigger file's rounds.
            const std::string beside = (scratch / "BESIDE.GED").string();
            const bool with_beside = persons > BESIDE_PERSONS;
            if (with_beside) {
                if (form.standard) gen::write_standard(beside, BESIDE_PERSONS, 1);
                else gen::write_death_index(beside, BESIDE_PERSONS, 1);
            }
            time_dd(source,
                    (scratch / "WARM.GED").string());  // source in the page cache for all three
            for (int path : {1, 5}) {
                const std::string name = (path == 1 ? "1" : "5") + std::string(form.suffix);
                std::vector<double> dds, floors, runs, children, batches, besides;
                long peak_kb = 0, batch_peak_kb = 0;
                long long disk_peak = 0;
                bool ok = true, batch_ok = true;
                for (int round = 0; round < ROUNDS; ++round) {
                    dds.push_back(time_dd(source, (scratch / "COPY.GED").string()));
                    double floor_s = 0;
                    ok = spawn_floor(floor, source, records, scratch / "work", floor_s) && ok;
                    floors.push_back(floor_s);
                    if (with_beside) {
                        Result b = spawn_run(self, path, beside, BESIDE_PERSONS, scratch / "work");
                        besides.push_back(b.run_seconds);
                        ok = ok && b.child.ok;
                    }
                    Result r = spawn_run(self, path, source, persons, scratch / "work");
                    runs.push_back(r.run_seconds);
                    children.push_back(r.child.seconds);
                    peak_kb = std::max(peak_kb, r.child.peak_kb);
                    disk_peak = std::max(disk_peak, r.child.disk_peak);
                    ok = ok && r.child.ok;
                    Child b = spawn_batch(program, path, source, persons, scratch / "work");
                    batches.push_back(b.seconds);
                    batch_peak_kb = std::max(batch_peak_kb, b.peak_kb);
                    batch_ok = batch_ok && b.ok;
                }
                const double dd = median(dds), floor_s = median(floors), run = median(runs),
                             child = median(children);
                const double n = double(persons), rate = n / run, peak = double(peak_kb) / 1024.0;
                const double wanted = persons < 100000 ? 0
                                      : path == 1      ? form.path1_rate
                                                       : form.path5_rate;
                bool met = ok && rate >= wanted && peak < 64;
                std::string growth;
                double& at_1m = per_person_1m[form.standard][path];
                if (persons == 1000000) at_1m = run / n;
                if (with_beside) {
                    const double times = run / n / (median(besides) / double(BESIDE_PERSONS));
                    char text[128];
                    std::snprintf(text, sizeof text,
                                  " %.2f x the time per person at 1,000,000 beside it", times);
                    growth = text;
                    if (at_1m > 0) {  // when the sizes had a 1,000,000-person row
                        std::snprintf(text, sizeof text, " (%.2f x the row above)",
                                      run / n / at_1m);
                        growth += text;
                    }
                    met = met && times <= 1.2;
                }
                all_met = all_met && met;
                std::printf(
                    "%9ld %-9s %8.3f %8.3f %8.3f %8.3f %12.0f %6.2f %7.2f %8.1f %8.0f%s %s\n",
                    persons, name.c_str(), run, child, dd, floor_s, rate, child / dd, run / floor_s,
                    peak, double(disk_peak) / 1048576.0, growth.c_str(),
                    !ok   ? "FAILED"
                    : met ? ""
                          : "below target");
                // The batch run against the same run started as the dialogs
                // start it, both whole processes: no slower (10% for the
                // noise of a shared machine).
                const double batch = median(batches), versus = batch / child;
                const bool batch_met = batch_ok && versus <= 1.10;
                all_met = all_met && batch_met;
                std::printf("%9ld %-9s %8s %8.3f %8s %8s %12.0f %6s %7s %8.1f %8s %.2f x the "
                            "child above %s\n",
                            persons, (name + " bat").c_str(), "", batch, "", "", n / batch, "", "",
                            double(batch_peak_kb) / 1024.0, "", versus,
                            !batch_ok   ? "FAILED"
                            : batch_met ? ""
                                        : "below target");
                std::fflush(stdout);
            }
            fs::remove(source);
            fs::remove(beside);
        }
    }
    fs::remove_all(scratch);
    std::printf("targets: path 1 >= 1000000 and path 5 >= 800000 persons/s from 100,000 persons "
                "(standard form: >= 300000 on both), < 64 MB peak, 10,000,000 within 1.2 x the "
                "time per person at 1,000,000, "
                "batch <= 1.10 x the child: %s\n",
                all_met ? "met" : "NOT met");
    return all_met ? 0 : 1;
}
