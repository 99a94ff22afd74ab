// A run killed during the zip update pass keeps the zip database usable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "engine/createit.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/table.h"
#include "platform/zipindex.h"
#include "zip/zip_test_util.h"
#include "zip/zipupdate.h"

using namespace ziptest;

namespace {
class ZipKill : public ZipDir {};

long file_size(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 ? long(st.st_size) : -1;
}

// A work table that teaches `groups` zips with three new localities each.
void make_big_work_table(int groups) {
    tbl_create("MRT.DBF", {{"LINER", 'C', 60, 0}});
    Table* t = tbl_open("MRT.DBF");
    for (int g = 0; g < groups; ++g) {
        tbl_append_raw(t, "1 NOTE Zip Code: " + std::to_string(20000 + g % 70000));
        for (int l = 0; l < 3; ++l)
            tbl_append_raw(t, "2 CONT PLACE " + std::to_string(g) + "-" + std::to_string(l));
    }
    tbl_close(t);
}
}  // namespace

TEST_F(ZipKill, KilledPassLeavesEveryEarlierPairAndAConsistentIndex) {
    std::vector<Pair> earlier;
    for (int i = 0; i < 1000; ++i)
        earlier.push_back(pair(std::to_string(90000 + i), "EARLIER " + std::to_string(i)));
    make_zip_table(earlier);
    make_big_work_table(300000);
    const long size_before = file_size("MRTZIP.DBF");

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        zip_pass();
        _exit(0);
    }
    // Kill it once it has written new records, while it is still passing.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (file_size("MRTZIP.DBF") < size_before + 100000 &&
           std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the pass ended before it could be killed";

    // The table reads, and holds the earlier pairs as they were (records the
    // killed pass had not committed are gone).
    std::vector<Pair> now = zip_records();
    ASSERT_GE(now.size(), earlier.size());
    EXPECT_TRUE(std::equal(earlier.begin(), earlier.end(), now.begin()));

    // The index matches the table: every record once, in key order, and
    // every pair found by its key.
    ZipDb* z = zipdb_open(true);
    ASSERT_EQ(zipdb_count(z), long(now.size()));
    std::set<long> seen;
    std::string previous;
    for (zipdb_top(z); !zipdb_eof(z); zipdb_next(z)) {
        Table* t = zipdb_table(z);
        std::string key = tbl_get(t, "ZIPMRT") + tbl_get(t, "ZIPDESC");
        EXPECT_LE(previous, key);
        previous = key;
        EXPECT_TRUE(seen.insert(tbl_recno(t)).second);
    }
    EXPECT_EQ(seen.size(), now.size());
    for (const Pair& p : now) EXPECT_TRUE(zipdb_seek(z, p.first + p.second)) << p.first << p.second;
    zipdb_close(z);

    // A new pass learns the rest, and nothing twice.
    ZipCounts c = zip_pass();
    EXPECT_EQ(c.CURRZCTR, long(now.size()));
    EXPECT_EQ(c.NEWZCTR, long(earlier.size()) + 900000);
    std::vector<Pair> after = zip_records();
    EXPECT_EQ(std::set<Pair>(after.begin(), after.end()).size(), after.size());
}

// The first run in a directory creates the zip table. A run killed while it
// does so (or stopped there by a full disk) must not leave a MRTZIP.DBF that
// is not a table: every later run would then fail at its creation step.
TEST_F(ZipKill, KilledWhileCreatingTheZipTableLeavesNoBrokenTable) {
    std::mt19937 rng(7);
    int killed = 0;
    for (int round = 0; round < 500; ++round) {
        delete_file("MRTZIP.DBF");
        delete_file("MRTZIP.NTX");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                for (;;) {
                    delete_file("MRTZIP.DBF");
                    delete_file("MRTZIP.NTX");
                    CREATEIT();
                }
            } catch (const ProgramEnded&) {}
            _exit(3);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 2000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status)) ++killed;

        // The next run's creation step goes through, and the zip table it
        // leaves is an empty table with a matching index.
        headless_reset();
        try {
            CREATEIT();
        } catch (const ProgramEnded&) {
            GTEST_FAIL() << "round " << round << ": " << row_text(0);
        }
        ZipDb* z = zipdb_open(false);
        EXPECT_EQ(zipdb_count(z), 0) << "round " << round;
        zipdb_close(z);
        if (HasFailure()) return;
    }
    EXPECT_GT(killed, 450);
}
