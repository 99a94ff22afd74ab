// The zip index: key order, seeks, navigation, appends entering at once, and
// an index that does not describe its table being rebuilt or caught up.
#include <algorithm>
#include <filesystem>

#include "platform/failure.h"
#include "platform/table.h"
#include "platform/zipindex.h"
#include "platform/zipindex_file.h"
#include "table_test_util.h"

using tabletest::read_bytes;
using tabletest::ScratchDir;
using tabletest::write_bytes;

namespace {
std::string key(const std::string& zip, const std::string& desc) {
    std::string k = zip;
    k.resize(5, ' ');
    std::string d = desc;
    d.resize(50, ' ');
    return k + d;
}

void make_table(const std::vector<std::pair<std::string, std::string>>& pairs,
                const char* file = "MRTZIP.DBF") {
    tbl_create(file, {{"ZIPMRT", 'C', 5, 0}, {"ZIPDESC", 'C', 50, 0}});
    Table* t = tbl_open(file);
    for (auto& [z, d] : pairs) tbl_append_raw(t, key(z, d));
    tbl_close(t);
}

// The (key, record number) pairs in index order, walked forwards.
std::vector<std::pair<std::string, long>> walk(ZipDb* z) {
    std::vector<std::pair<std::string, long>> out;
    Table* t = zipdb_table(z);
    for (zipdb_top(z); !zipdb_eof(z); zipdb_next(z))
        out.emplace_back(tbl_get(t, 0) + tbl_get(t, 1), tbl_recno(t));
    return out;
}

// What the index must hold for the table file: every record, sorted by key
// and then record number.
std::vector<std::pair<std::string, long>> expected_order(const char* file = "MRTZIP.DBF") {
    std::vector<std::pair<std::string, long>> out;
    Table* t = tbl_open_read(file);
    for (tbl_top(t); !tbl_eof(t); tbl_next(t))
        out.emplace_back(tbl_get(t, 0) + tbl_get(t, 1), tbl_recno(t));
    tbl_close(t);
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<std::pair<std::string, std::string>> SAMPLE = {
    {"62704", "Springfield"},  {"10001", "New York"}, {"62704", "Leland Grove"},
    {"40202", "Louisville"},   {"10001", "New York"}, {"62704", "springfield"},
    {"62704", " Springfield"}, {"41000", "A"},        {"09999", "Z"},
    {"62704", "Springfield "}};
}  // namespace

class ZipIndex : public ScratchDir {};

TEST_F(ZipIndex, KeyOrderAndMovesBothWays) {
    make_table(SAMPLE);
    zipdb_build_index();
    ZipDb* z = zipdb_open(false);
    auto order = walk(z);
    EXPECT_EQ(order, expected_order());
    // Duplicates (records 2 and 5, and 1 and 10 whose keys are equal once
    // blank-filled) follow in record order.
    EXPECT_EQ(order[1].second, 2);
    EXPECT_EQ(order[2].second, 5);

    Table* t = zipdb_table(z);
    zipdb_bottom(z);
    EXPECT_EQ(tbl_recno(t), order.back().second);
    std::vector<long> back;
    while (true) {
        back.push_back(tbl_recno(t));
        zipdb_prev(z);
        if (zipdb_bof(z)) break;
    }
    EXPECT_EQ(tbl_recno(t), order.front().second);  // stays on the first
    std::reverse(back.begin(), back.end());
    ASSERT_EQ(back.size(), order.size());
    for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], order[i].second);
    zipdb_next(z);
    EXPECT_FALSE(zipdb_bof(z));
    EXPECT_EQ(tbl_recno(t), order[1].second);
    zipdb_close(z);
}

TEST_F(ZipIndex, SeeksExactKeyAndFirstCharacter) {
    make_table(SAMPLE);
    ZipDb* z = zipdb_open(true);  // no index yet: built on opening
    EXPECT_TRUE(std::filesystem::exists("MRTZIP.NTX"));
    Table* t = zipdb_table(z);
    struct Case {
        std::string key;
        long recno;  // 0: not found
    };
    for (const Case& c :
         {Case{key("10001", "New York"), 2}, Case{"62704Springfield", 1},
          Case{key("62704", "springfield"), 6}, Case{key("62704", "Springfield."), 0},
          Case{key("6270", "Springfield"), 0}, Case{key("99999", ""), 0}}) {
        EXPECT_EQ(zipdb_seek(z, c.key), c.recno != 0) << c.key;
        if (c.recno) EXPECT_EQ(tbl_recno(t), c.recno) << c.key;
        else EXPECT_TRUE(zipdb_eof(z));
    }

    struct First {
        char c;
        long recno;
    };
    for (const First& f : {First{'4', 4}, First{'0', 9}, First{'6', 7}}) {
        ASSERT_TRUE(zipdb_seek_first(z, f.c)) << f.c;
        EXPECT_EQ(tbl_recno(t), f.recno) << f.c;
    }
    zipdb_seek_first(z, '1');
    EXPECT_FALSE(zipdb_seek_first(z, '9'));
    EXPECT_FALSE(zipdb_seek_first(z, 'A'));
    EXPECT_EQ(tbl_recno(t), 2);  // unchanged

    // An appended record is found at once and takes its place in the order.
    zipdb_append(z, "40202", "Anchorage");
    EXPECT_EQ(tbl_recno(t), 11);
    ASSERT_TRUE(zipdb_seek_first(z, '4'));
    EXPECT_EQ(tbl_recno(t), 11);
    EXPECT_TRUE(zipdb_seek(z, key("40202", "Anchorage")));
    zipdb_close(z);

    z = zipdb_open(false);
    EXPECT_EQ(walk(z), expected_order());
    zipdb_close(z);
}

TEST_F(ZipIndex, CurrentIndexIsUsedAsItIs) {
    make_table(SAMPLE);
    ZipDb* z = zipdb_open(true);
    zipdb_append(z, "11111", "One");
    zipdb_close(z);
    const std::string table = read_bytes("MRTZIP.DBF");
    const std::string index = read_bytes("MRTZIP.NTX");
    z = zipdb_open(false);
    EXPECT_EQ(walk(z), expected_order());
    zipdb_close(z);
    z = zipdb_open(true);
    zipdb_close(z);
    EXPECT_EQ(read_bytes("MRTZIP.DBF"), table);
    EXPECT_EQ(read_bytes("MRTZIP.NTX"), index);
}

TEST_F(ZipIndex, IndexOfAnotherTableStateIsRebuilt) {
    make_table(SAMPLE);
    zipdb_build_index();
    const std::string good_index = read_bytes("MRTZIP.NTX");

    // Stale in every way: another table of the same size, a shorter table,
    // a damaged or cut index file, an index that is not one.
    std::vector<std::pair<std::string, std::string>> other = SAMPLE;
    std::reverse(other.begin(), other.end());
    std::string flipped = good_index;
    flipped[100] ^= 1;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> table;
        std::string index;
    };
    const Case cases[] = {
        {"other records", other, good_index},
        {"fewer records", {SAMPLE.begin(), SAMPLE.begin() + 4}, good_index},
        {"bit flipped", SAMPLE, flipped},
        {"cut short", SAMPLE, good_index.substr(0, good_index.size() - 3)},
        {"not an index", SAMPLE, "0 HEAD\r\n"},
    };
    for (const Case& c : cases) {
        make_table(c.table);
        write_bytes("MRTZIP.NTX", c.index);
        ZipDb* z = zipdb_open(false);
        EXPECT_EQ(walk(z), expected_order()) << c.what;
        zipdb_close(z);
        // The rebuilt index was kept: it is now used as it is.
        std::string rebuilt = read_bytes("MRTZIP.NTX");
        z = zipdb_open(false);
        zipdb_close(z);
        EXPECT_EQ(read_bytes("MRTZIP.NTX"), rebuilt) << c.what;
    }
}

// Index files that are whole and stamped with the table's state, but do
// not hold what the stamp claims: they are rebuilt, not trusted.
TEST_F(ZipIndex, IndexNotHoldingEveryRecordItsStampCountsIsRebuilt) {
    const std::vector<std::pair<std::string, std::string>> nine(SAMPLE.begin(), SAMPLE.begin() + 9);
    make_table(nine);
    zipdb_build_index();
    IndexStamp stamp;
    std::vector<ZipEntry> good;
    ASSERT_TRUE(read_index_file("MRTZIP.NTX", stamp, good));
    ASSERT_EQ(good.size(), 9u);

    auto entries_with = [&](auto change) {
        std::vector<ZipEntry> e = good;
        change(e);
        return std::set<ZipEntry>(e.begin(), e.end());
    };
    struct Case {
        const char* what;
        std::set<ZipEntry> entries;
        IndexStamp stamp;
    };
    IndexStamp fewer = stamp;
    fewer.record_count = 8;
    const Case cases[] = {
        {"no entries", {}, stamp},
        {"one entry missing", entries_with([](auto& e) { e.pop_back(); }), stamp},
        {"one record twice", entries_with([](auto& e) { e[3].recno = e[4].recno; }), stamp},
        {"keys of other records", entries_with([](auto& e) { std::swap(e[0].recno, e[8].recno); }),
         stamp},
        {"a key changed", entries_with([](auto& e) { e[2].key[7] = '#'; }), stamp},
        {"nine entries, a stamp of eight", entries_with([](auto&) {}), fewer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_index_file("MRTZIP.NTX", c.stamp, c.entries);
        ZipDb* z = zipdb_open(false);
        EXPECT_EQ(walk(z), expected_order());
        for (const auto& [zip, desc] : nine) EXPECT_TRUE(zipdb_seek(z, key(zip, desc)));
        zipdb_close(z);
        IndexStamp now;
        std::vector<ZipEntry> rebuilt;
        ASSERT_TRUE(read_index_file("MRTZIP.NTX", now, rebuilt));
        EXPECT_EQ(now.record_count, 9u);
        EXPECT_EQ(rebuilt.size(), 9u);
    }
}

// A commit brings the index file up to the table by appending the new
// entries; the file then reads as it stands, and closing puts it back in key
// order throughout.
TEST_F(ZipIndex, CommitAppendsToTheIndexFileAndCloseSortsIt) {
    make_table(SAMPLE);
    ZipDb* z = zipdb_open(true);
    zipdb_append(z, "00001", "First of all");
    zipdb_append(z, "62704", "Springfield");
    zipdb_commit(z);
    const std::string after_first = read_bytes("MRTZIP.NTX");
    zipdb_append(z, "99999", "Last");
    zipdb_commit(z);

    IndexStamp stamp;
    IndexFileState state;
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(read_index_file("MRTZIP.NTX", stamp, entries, &state));
    EXPECT_EQ(stamp.record_count, 13u);
    EXPECT_EQ(state.tail, 3u);
    ASSERT_EQ(entries.size(), 13u);
    EXPECT_EQ(std::string(entries[10].key, 55), key("00001", "First of all"));
    EXPECT_EQ(entries[12].recno, 13u);
    const std::string appended = read_bytes("MRTZIP.NTX");
    EXPECT_EQ(appended.size(), after_first.size() + 59);

    // Killed now: the file is used as it stands.
    {
        ZipDb* again = zipdb_open(false);
        EXPECT_EQ(walk(again), expected_order());
        zipdb_close(again);
        EXPECT_EQ(read_bytes("MRTZIP.NTX"), appended);
    }
    // Killed after the entries were appended, before the header counting
    // them: the entries before them are used, the table catches up.
    write_bytes("MRTZIP.NTX", after_first.substr(0, 64) + appended.substr(64));
    {
        IndexStamp s2;
        std::vector<ZipEntry> e2;
        ASSERT_TRUE(read_index_file("MRTZIP.NTX", s2, e2));
        EXPECT_EQ(s2.record_count, 12u);
        ZipDb* again = zipdb_open(false);
        EXPECT_EQ(walk(again), expected_order());
        zipdb_close(again);
    }
    zipdb_close(z);
    ASSERT_TRUE(read_index_file("MRTZIP.NTX", stamp, entries, &state));
    EXPECT_EQ(state.tail, 0u);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    z = zipdb_open(false);
    EXPECT_EQ(walk(z), expected_order());
    zipdb_close(z);
}

TEST_F(ZipIndex, TableThatGrewIsCaughtUp) {
    make_table(SAMPLE);
    zipdb_build_index();
    // Records added behind the index's back (or committed just before a
    // crash that kept the index from being written).
    Table* t = tbl_open("MRTZIP.DBF");
    tbl_append_raw(t, key("00001", "First of all"));
    tbl_append_raw(t, key("62704", "Springfield"));
    tbl_close(t);
    ZipDb* z = zipdb_open(true);
    EXPECT_EQ(walk(z), expected_order());
    zipdb_top(z);
    EXPECT_EQ(tbl_recno(zipdb_table(z)), 11);
    EXPECT_TRUE(zipdb_seek(z, key("00001", "First of all")));
    zipdb_close(z);
}

TEST_F(ZipIndex, ReadOnlyDatabaseAndItsOwnHandle) {
    make_table(SAMPLE);
    const std::string table = read_bytes("MRTZIP.DBF");
    // A run's table stays open and positioned while the zips are browsed.
    tbl_create("MRT.DBF", {{"LINER", 'C', 60, 0}});
    Table* work = tbl_open("MRT.DBF");
    tbl_append_raw(work, "line one");
    tbl_append_raw(work, "line two");
    tbl_goto(work, 1);

    ZipDb* z = zipdb_open(false);
    EXPECT_EQ(zipdb_count(z), 10);
    EXPECT_THROW(zipdb_append(z, "12345", "x"), ProgramEnded);
    zipdb_close(z);
    EXPECT_EQ(read_bytes("MRTZIP.DBF"), table);
    EXPECT_EQ(tbl_recno(work), 1);
    EXPECT_EQ(tbl_get(work, 0).substr(0, 8), "line one");

    // Closing all tables leaves the zip database's table to the database,
    // which then closes it with its index: nothing appended is lost.
    z = zipdb_open(true);
    zipdb_append(z, "12345", "x");
    tbl_close_all();
    EXPECT_EQ(zipdb_count(z), 11);
    zipdb_close_all();
    z = zipdb_open(false);
    EXPECT_TRUE(zipdb_seek(z, key("12345", "x")));
    zipdb_close(z);
    Table* t = tbl_open_read("MRTZIP.DBF");
    EXPECT_EQ(tbl_count(t), 11);
    tbl_close(t);
    t = tbl_open_read("MRT.DBF");
    EXPECT_EQ(tbl_count(t), 2);
    tbl_close(t);

    // Dropping every table at a failed end forgets the database as well,
    // with nothing written: its table keeps the committed records.
    z = zipdb_open(true);
    zipdb_append(z, "54321", "y");
    tbl_drop_all();
    zipdb_close_all();  // nothing is left to close
    t = tbl_open_read("MRTZIP.DBF");
    EXPECT_EQ(tbl_count(t), 11);
    tbl_close(t);
}

TEST_F(ZipIndex, TableWithoutTheZipFieldsFails) {
    tbl_create("MRTZIP.DBF", {{"LINER", 'C', 60, 0}});
    EXPECT_THROW(zipdb_open(false), ProgramEnded);
}
