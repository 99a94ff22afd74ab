// A run killed during the zip update pass keeps the zip database usable and
// the pairs the pass committed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "engine/createit.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/table.h"
#include "platform/table_python.h"
#include "platform/zipindex.h"
#include "platform/zipindex_file.h"
#include "zip/zip_test_util.h"
#include "zip/zipupdate.h"

using namespace ziptest;

namespace {
class ZipKill : public ZipDir {};

long file_size(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 ? long(st.st_size) : -1;
}

// The 32-bit count at `offset` of a file's header (a table's record count,
// an index's stamp), or -1 while the file cannot be read.
long header_count(const char* path, int offset) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[4];
    if (!in.seekg(offset) || !in.read(reinterpret_cast<char*>(b), 4)) return -1;
    return long(b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24);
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

// The pass commits as it goes: killed after some of its commits, the table
// keeps every pair committed, in the order the pass met them, and the index
// file written at the last step reaches them in key order as it stands.
// Once the table is opened again (it is cut back to its committed records),
// an independent reader sees the same records as the table module.
TEST_F(ZipKill, KilledPassKeepsWhatItCommittedAndReadersAgreeOnceOpened) {
    std::vector<Pair> earlier;
    for (int i = 0; i < 1000; ++i)
        earlier.push_back(pair(std::to_string(90000 + i), "EARLIER " + std::to_string(i)));
    make_zip_table(earlier);
    const int groups = 300000;
    make_big_work_table(groups);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        zip_pass();
        _exit(0);
    }
    // Kill it once an index written during the pass has reached the disk.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (header_count("MRTZIP.NTX", 16) <= 1000 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the pass ended before it could be killed";

    // Every committed pair is there, in the order of the work table.
    const long committed = header_count("MRTZIP.DBF", 4);
    ASSERT_GT(committed, 1000);
    ASSERT_LT(committed, 1000 + 3L * groups);
    std::vector<Pair> now = zip_records();
    ASSERT_EQ(long(now.size()), committed);
    EXPECT_TRUE(std::equal(earlier.begin(), earlier.end(), now.begin()));
    for (long i = 1000; i < committed; ++i) {
        const long g = (i - 1000) / 3, l = (i - 1000) % 3;
        ASSERT_EQ(now[size_t(i)], pair(std::to_string(20000 + g % 70000),
                                       "PLACE " + std::to_string(g) + "-" + std::to_string(l)))
            << i;
    }

    // The index file as the kill left it: whole, one entry for each record
    // of the step it was written at, in key order.
    IndexStamp stamp;
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(read_index_file("MRTZIP.NTX", stamp, entries));
    ASSERT_GT(stamp.record_count, 1000u);
    ASSERT_LE(long(stamp.record_count), committed);
    std::vector<std::pair<std::string, long>> indexed, wanted;
    for (const ZipEntry& e : entries) indexed.emplace_back(std::string(e.key, 55), e.recno);
    std::sort(indexed.begin(), indexed.end());
    for (long r = 1; r <= long(stamp.record_count); ++r)
        wanted.emplace_back(now[size_t(r - 1)].first + now[size_t(r - 1)].second, r);
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(indexed, wanted);

    // Opened again: the index walks every record in key order, every pair
    // is found by its key, and the file holds the committed records only.
    ZipDb* z = zipdb_open(true);
    ASSERT_EQ(zipdb_count(z), committed);
    std::set<long> seen;
    std::string previous;
    for (zipdb_top(z); !zipdb_eof(z); zipdb_next(z)) {
        Table* t = zipdb_table(z);
        std::string key = tbl_get(t, "ZIPMRT") + tbl_get(t, "ZIPDESC");
        EXPECT_LE(previous, key);
        previous = key;
        EXPECT_TRUE(seen.insert(tbl_recno(t)).second);
    }
    EXPECT_EQ(long(seen.size()), committed);
    for (const Pair& p : now) ASSERT_TRUE(zipdb_seek(z, p.first + p.second)) << p.first << p.second;
    zipdb_close(z);
    EXPECT_EQ(file_size("MRTZIP.DBF"), 32 + 2 * 32 + 2 + 56 * committed + 1);

    std::string out;
    RUN_PYTHON_OR_SKIP("t = dbf.Table('MRTZIP.DBF')\nt.open()\nprint(len(t))\n"
                       "print(t[-1][0] + t[-1][1])\nt.close()\n"
                       "d = list(dbfread.DBF('MRTZIP.DBF'))\n"
                       "print(len(d))\nprint(d[-1]['ZIPMRT'] + d[-1]['ZIPDESC'])\n",
                       out);
    const std::string last = now.back().first + now.back().second;
    auto rtrim = [](std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); };
    const std::string count = std::to_string(committed);
    EXPECT_EQ(out, count + "\n" + last + "\n" + count + "\n" + rtrim(last) + "\n");

    // A new pass learns the rest, and nothing twice.
    ZipCounts c = zip_pass();
    EXPECT_EQ(c.CURRZCTR, committed);
    EXPECT_EQ(c.NEWZCTR, 1000 + 3L * groups);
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
