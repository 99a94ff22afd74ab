// The zip database: the table MRTZIP.DBF with its index MRTZIP.NTX.
//
// The index is held in memory as an ordered set of (key, record number) while
// the database is open: seek and insert take logarithmic time, and positions
// stay valid across inserts. On disk it is a stamped, sorted list of entries
// (see zipindex_file.h), replaced as a whole through a temporary file.
#include "platform/zipindex.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "platform/failure.h"
#include "platform/table.h"
#include "platform/table_io.h"
#include "platform/zipindex_file.h"

struct ZipDb {
    Table* table = nullptr;
    std::string ntx_path;
    int zip_field = -1, desc_field = -1;
    std::set<ZipEntry> keys;
    std::set<ZipEntry>::iterator at;  // current position; keys.end() = at the end
    bool bof = false;
    bool for_writing = false;
    bool dirty = false;                     // the index file does not hold the set as it is
    uint64_t table_hash = KEYS_HASH_START;  // of the keys of all records, in record order
    // The index file as written or read: what it holds, and the entries of
    // the records appended since (in record order), which a commit appends.
    IndexFileState file;
    bool file_known = false;
    std::vector<ZipEntry> pending;
};

namespace {
std::vector<ZipDb*> g_zip_open;

int zip_field_or_fail(Table* t, const char* name) {
    int i = tbl_field_index(t, name);
    if (i < 0) fail_fatal(std::string("Field not found ") + name + " in " + tbl_path(t));
    return i;
}

void fill_key(char* key, std::string_view zip, std::string_view desc) {
    std::memset(key, ' ', ZIP_KEY_LEN);
    std::memcpy(key, zip.data(), std::min<size_t>(zip.size(), 5));
    std::memcpy(key + 5, desc.data(), std::min<size_t>(desc.size(), 50));
}

// The key of the table's current record.
ZipEntry current_entry(ZipDb* z) {
    ZipEntry e;
    fill_key(e.key, tbl_view(z->table, z->zip_field), tbl_view(z->table, z->desc_field));
    e.recno = uint32_t(tbl_recno(z->table));
    return e;
}

// What one pass over the table's records in record order gives.
struct TableScan {
    uint64_t hash_upto = 0;     // the hash of the keys of the first `upto` records
    uint64_t entries_upto = 0;  // entries_sum_add over the entries of those records
};

// One pass over the table's records in record order: the hash of all their
// keys (into z->table_hash), what the first `upto` of them give, and the
// entries of the records after `collect_after` (none when negative).
TableScan scan_table(ZipDb* z, long upto, long collect_after, std::vector<ZipEntry>& collected) {
    uint64_t h = KEYS_HASH_START, sum = 0;
    TableScan got;
    if (upto == 0) got.hash_upto = h;
    for (tbl_top(z->table); !tbl_eof(z->table); tbl_next(z->table)) {
        ZipEntry e = current_entry(z);
        h = keys_hash_add(h, e.key);
        long r = tbl_recno(z->table);
        if (r <= upto) sum = entries_sum_add(sum, e);
        if (r == upto) got = {h, sum};
        if (collect_after >= 0 && r > collect_after) collected.push_back(e);
    }
    z->table_hash = h;
    return got;
}

void insert_all(ZipDb* z, std::vector<ZipEntry>& entries) {
    std::sort(entries.begin(), entries.end());
    if (z->keys.empty()) {
        for (const ZipEntry& e : entries) z->keys.insert(z->keys.end(), e);  // in order: linear
    } else {
        for (const ZipEntry& e : entries) z->keys.insert(e);
    }
}

// Loads the index file when it describes this table, or an earlier state of
// it that the table only grew from (the newer records are then added);
// otherwise builds the index from the table. An index is only taken when it
// holds exactly one entry for each record it claims to describe, each with
// that record's key, and so, once caught up, one for each record of the
// table.
void load_or_build(ZipDb* z) {
    IndexStamp was;
    std::vector<ZipEntry> entries;
    long count = tbl_count(z->table);
    IndexFileState file;
    bool usable = read_index_file(z->ntx_path, was, entries, &file) &&
                  was.record_length == uint32_t(tbl_record_length(z->table)) &&
                  long(was.record_count) <= count;
    // The records the index does not hold: those after its stamp's count,
    // or all of them when there is no index to take.
    const long held = usable ? long(was.record_count) : 0;
    std::vector<ZipEntry> newer;
    TableScan scan = scan_table(z, held, held, newer);
    if (usable) {
        uint64_t sum = 0;
        for (const ZipEntry& e : entries) sum = entries_sum_add(sum, e);
        usable = scan.hash_upto == was.table_hash && sum == scan.entries_upto;
    }
    z->keys.clear();
    if (usable) {
        insert_all(z, entries);
        entries = {};
        insert_all(z, newer);
        z->dirty = !newer.empty();
        z->file = file;
        z->file_known = true;
        if (long(z->keys.size()) == count) return;
        z->file_known = false;
        z->keys.clear();
    }
    if (held > 0) {
        newer.clear();
        scan_table(z, 0, 0, newer);
    }
    insert_all(z, newer);
    z->dirty = true;
}

IndexStamp current_stamp(ZipDb* z) {
    IndexStamp s;
    s.record_count = uint32_t(tbl_count(z->table));
    s.record_length = uint32_t(tbl_record_length(z->table));
    s.table_hash = z->table_hash;
    return s;
}

void save_index(ZipDb* z) {
    z->file = write_index_file(z->ntx_path, current_stamp(z), z->keys);
    z->file_known = true;
    z->pending.clear();
    z->dirty = false;
}

void position(ZipDb* z) {
    if (z->at == z->keys.end()) tbl_goto(z->table, tbl_count(z->table) + 1);
    else tbl_goto(z->table, long(z->at->recno));
}
// The table of an open zip database is dropped at the program's end after a
// failure: the database is forgotten without writing anything.
void forget_dropped(Table* t) {
    auto it = std::find_if(g_zip_open.begin(), g_zip_open.end(),
                           [t](const ZipDb* z) { return z->table == t; });
    if (it == g_zip_open.end()) return;
    delete *it;
    g_zip_open.erase(it);
}

}  // namespace

void zipdb_build_index(const std::string& dbf_path, const std::string& ntx_path) {
    ZipDb z;
    z.table = tbl_open_read(dbf_path);
    z.ntx_path = ntx_path;
    z.zip_field = zip_field_or_fail(z.table, "ZIPMRT");
    z.desc_field = zip_field_or_fail(z.table, "ZIPDESC");
    std::vector<ZipEntry> all;
    scan_table(&z, 0, 0, all);
    insert_all(&z, all);
    save_index(&z);
    tbl_close(z.table);
}

ZipDb* zipdb_open(bool for_writing, const std::string& dbf_path, const std::string& ntx_path) {
    // Held here while a table that is not the zip table may end at the error
    // routine (that table is then closed with all the others).
    auto made = std::make_unique<ZipDb>();
    made->table = for_writing ? tbl_open(dbf_path) : tbl_open_read(dbf_path);
    made->for_writing = for_writing;
    if (for_writing) tbl_set_durable(made->table);
    made->ntx_path = ntx_path;
    made->zip_field = zip_field_or_fail(made->table, "ZIPMRT");
    made->desc_field = zip_field_or_fail(made->table, "ZIPDESC");
    // Listed from here on, so that a failure while the index loads leaves a
    // database that closing all of them closes.
    ZipDb* z = made.release();
    g_zip_open.push_back(z);
    tbl_hold(z->table, forget_dropped);  // closed with its index by zipdb_close
    load_or_build(z);
    if (z->dirty) save_index(z);  // a rebuilt index is kept at once
    zipdb_top(z);
    return z;
}

void zipdb_close(ZipDb* handle) {
    if (!handle) return;
    std::unique_ptr<ZipDb> z(handle);  // gone even when a commit fails
    auto it = std::find(g_zip_open.begin(), g_zip_open.end(), handle);
    if (it != g_zip_open.end()) g_zip_open.erase(it);
    // The table first: an index is never newer than the table it describes.
    tbl_commit(z->table);
    // Entries appended at commits are put in key order with the rest.
    if (z->dirty || (z->for_writing && z->file.tail > 0)) save_index(z.get());
    tbl_close(z->table);
}

void zipdb_commit(ZipDb* z) {
    tbl_checkpoint(z->table);
    if (!z->dirty) return;
    // The entries of the records added since the index file was written go
    // on its end, so that a commit costs what it adds, not the whole index.
    if (z->file_known && append_index_file(z->ntx_path, z->file, current_stamp(z), z->pending)) {
        z->pending.clear();
        z->dirty = false;
    } else {
        save_index(z);
    }
}

void zipdb_close_all() {
    while (!g_zip_open.empty()) zipdb_close(g_zip_open.back());
}

Table* zipdb_table(ZipDb* z) { return z->table; }
long zipdb_count(ZipDb* z) { return tbl_count(z->table); }

bool zipdb_seek(ZipDb* z, std::string_view key) {
    ZipEntry probe;
    fill_key(probe.key, key.substr(0, std::min<size_t>(key.size(), 5)),
             key.size() > 5 ? key.substr(5) : std::string_view{});
    probe.recno = 0;
    z->bof = false;
    z->at = z->keys.lower_bound(probe);
    if (z->at != z->keys.end() && std::memcmp(z->at->key, probe.key, ZIP_KEY_LEN) != 0)
        z->at = z->keys.end();
    position(z);
    return z->at != z->keys.end();
}

bool zipdb_seek_first(ZipDb* z, char c) {
    ZipEntry probe;
    std::memset(probe.key, 0, ZIP_KEY_LEN);
    probe.key[0] = c;
    probe.recno = 0;
    auto it = z->keys.lower_bound(probe);
    if (it == z->keys.end() || it->key[0] != c) return false;
    z->at = it;
    z->bof = false;
    position(z);
    return true;
}

void zipdb_top(ZipDb* z) {
    z->at = z->keys.begin();
    z->bof = false;
    position(z);
}

void zipdb_bottom(ZipDb* z) {
    z->at = z->keys.empty() ? z->keys.end() : std::prev(z->keys.end());
    z->bof = false;
    position(z);
}

void zipdb_next(ZipDb* z) {
    z->bof = false;
    if (z->at != z->keys.end()) ++z->at;
    position(z);
}

void zipdb_prev(ZipDb* z) {
    if (z->at == z->keys.begin()) {
        z->bof = true;
    } else {
        --z->at;
        z->bof = false;
    }
    position(z);
}

bool zipdb_eof(ZipDb* z) { return z->at == z->keys.end(); }
bool zipdb_bof(ZipDb* z) { return z->bof; }

void zipdb_append(ZipDb* z, std::string_view zip, std::string_view desc) {
    tbl_append_blank(z->table);
    tbl_put(z->table, z->zip_field, zip);
    tbl_put(z->table, z->desc_field, desc);
    ZipEntry e = current_entry(z);
    z->table_hash = keys_hash_add(z->table_hash, e.key);
    z->at = z->keys.insert(e).first;
    z->pending.push_back(e);
    z->bof = false;
    z->dirty = true;
}
