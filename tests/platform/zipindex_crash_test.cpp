// Crash safety of the zip database: a child process appending to it is
// killed at random moments, or runs out of disk space; the table must stay
// readable with every record it held before, and the index must come back
// matching the table.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/failure.h"
#include "platform/table.h"
#include "platform/zipindex.h"
#include "table_python.h"
#include "table_test_util.h"

using tabletest::ScratchDir;

namespace {
using Records = std::vector<std::string>;  // ZIPMRT + ZIPDESC of each record, in record order

Records table_records() {
    Records out;
    Table* t = tbl_open_read("MRTZIP.DBF");  // FAILs (throws) when unreadable
    for (tbl_top(t); !tbl_eof(t); tbl_next(t)) out.push_back(tbl_get(t, 0) + tbl_get(t, 1));
    tbl_close(t);
    return out;
}

// Appends sessions of `per_session` records until killed or failed; exits 3
// when the error routine ended it.
[[noreturn]] void append_forever(unsigned seed, int per_session, long fsize_limit) {
    if (fsize_limit > 0) {
        signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead
        rlimit lim{rlim_t(fsize_limit), rlim_t(fsize_limit)};
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    std::mt19937 rng(seed);
    try {
        for (;;) {
            ZipDb* z = zipdb_open(true);
            for (int i = 0; i < per_session; ++i)
                zipdb_append(z, std::to_string(10000 + rng() % 90000),
                             "Place " + std::to_string(rng()));
            zipdb_close(z);
        }
    } catch (const ProgramEnded&) {
        _exit(3);
    }
}

int run_child(unsigned seed, int per_session, long fsize_limit, int kill_after_ms) {
    pid_t pid = fork();
    if (pid == 0) append_forever(seed, per_session, fsize_limit);
    if (kill_after_ms >= 0) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(kill_after_ms * 1000 + int(seed % 1000)));
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// The table holds `before` as its first records, and the index walks every
// record in key order (then record order) once it is opened again.
void check_after_crash(const Records& before) {
    Records now = table_records();
    ASSERT_GE(now.size(), before.size());
    ASSERT_TRUE(std::equal(before.begin(), before.end(), now.begin()))
        << "an earlier record changed";

    ZipDb* z = zipdb_open(true);
    std::vector<std::pair<std::string, long>> walked, wanted;
    Table* t = zipdb_table(z);
    for (zipdb_top(z); !zipdb_eof(z); zipdb_next(z))
        walked.emplace_back(tbl_get(t, 0) + tbl_get(t, 1), tbl_recno(t));
    for (long r = 1; r <= tbl_count(t); ++r) wanted.emplace_back(now[size_t(r - 1)], r);
    std::sort(wanted.begin(), wanted.end());
    ASSERT_EQ(walked, wanted);
    for (size_t i = 0; i < now.size(); i += 97) EXPECT_TRUE(zipdb_seek(z, now[i]));
    zipdb_close(z);
}

void make_zip_table(int records) {
    tbl_create("MRTZIP.DBF", {{"ZIPMRT", 'C', 5, 0}, {"ZIPDESC", 'C', 50, 0}});
    ZipDb* z = zipdb_open(true);
    for (int i = 0; i < records; ++i)
        zipdb_append(z, std::to_string(10000 + i * 7 % 90000), "Start " + std::to_string(i));
    zipdb_close(z);
}
}  // namespace

class ZipCrash : public ScratchDir {};

TEST_F(ZipCrash, KilledDuringAppendsLosesNothingCommitted) {
    make_zip_table(500);
    std::mt19937 rng(1);
    int killed = 0;
    for (unsigned round = 0; round < 25; ++round) {
        Records before = table_records();
        int status = run_child(round * 7919 + 1, 1 + int(rng() % 400), 0, int(rng() % 40));
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++killed;
        check_after_crash(before);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(killed, 20);  // the kills did land while the child was working

    // An independent reader agrees that the table is whole.
    size_t count = table_records().size();
    std::string out;
    RUN_PYTHON_OR_SKIP("t = dbf.Table('MRTZIP.DBF')\nt.open()\nprint(len(t))\nt.close()\n"
                       "print(len(list(dbfread.DBF('MRTZIP.DBF'))))\n",
                       out);
    EXPECT_EQ(out, std::to_string(count) + "\n" + std::to_string(count) + "\n");
}

TEST_F(ZipCrash, DiskFullWhileWritingTheTable) {
    make_zip_table(500);
    Records before = table_records();
    long limit = long(std::filesystem::file_size("MRTZIP.DBF")) + 64 * 1024;
    // One session of 5000 records: its first block of records passes the limit.
    int status = run_child(5, 5000, limit, -1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);  // the failure was reported, not passed off as success
    EXPECT_GT(std::filesystem::file_size("MRTZIP.DBF"), before.size() * 56);
    check_after_crash(before);
    EXPECT_EQ(table_records(), before);  // nothing of the failed session was committed
}

TEST_F(ZipCrash, DiskFullWhileWritingTheIndex) {
    make_zip_table(500);
    Records before = table_records();
    // Room for 20 more records in the table, but not for the larger index.
    long limit = long(std::filesystem::file_size("MRTZIP.DBF")) + 20 * 56 + 64;
    int status = run_child(9, 20, limit, -1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    check_after_crash(before);
    EXPECT_EQ(table_records().size(),
              before.size() + 20);  // committed, then caught up in the index
}
