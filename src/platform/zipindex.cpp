// The zip database: the table MRTZIP.DBF with its index MRTZIP.NTX.
//
// The index is held in memory as an ordered set of (key, record number) while
// the database is open: seek and insert take logarithmic time, and positions
// stay valid across inserts. On disk it is a stamped, sorted list of entries
// (see zipindex_file.h), replaced as a whole through a temporary file.
#include "platform/zipindex.h"

#include <algorithm>
#include <cstring>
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
    bool dirty = false;  // the index file does not hold the set as it is
};

namespace {
std::vector<ZipDb*> g_zip_open;

int zip_field_or_fail(Table* t, const char* name) {
    int i = tbl_field_index(t, name);
    if (i < 0) FAIL(std::string("Field not found ") + name + " in " + tbl_path(t));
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

// The stamp of the table as it is now.
IndexStamp table_stamp(ZipDb* z) {
    IndexStamp s;
    s.record_count = uint32_t(tbl_count(z->table));
    s.record_length = uint32_t(tbl_record_length(z->table));
    if (s.record_count > 0) {
        long keep = tbl_recno(z->table);
        tbl_goto(z->table, 1);
        s.first_hash = key_hash(current_entry(z).key);
        tbl_goto(z->table, s.record_count);
        s.last_hash = key_hash(current_entry(z).key);
        tbl_goto(z->table, keep);
    }
    return s;
}

// Adds the keys of records from..count of the table (streamed in record order).
void add_records(ZipDb* z, long from) {
    std::vector<ZipEntry> fresh;
    for (tbl_goto(z->table, from); !tbl_eof(z->table); tbl_next(z->table)) fresh.push_back(current_entry(z));
    std::sort(fresh.begin(), fresh.end());
    if (z->keys.empty()) {
        for (const ZipEntry& e : fresh) z->keys.insert(z->keys.end(), e);
    } else {
        for (const ZipEntry& e : fresh) z->keys.insert(e);
    }
}

// Loads the index file when it describes this table (or an earlier state of
// it that the table only grew from); otherwise builds the index from the table.
void load_or_build(ZipDb* z) {
    IndexStamp now = table_stamp(z);
    IndexStamp was;
    std::vector<ZipEntry> entries;
    bool usable = read_index_file(z->ntx_path, was, entries) && was.record_length == now.record_length &&
                  was.record_count <= now.record_count && entries.size() == was.record_count;
    if (usable && was.record_count > 0) {
        // The records the index was made from must still be the same.
        tbl_goto(z->table, 1);
        usable = key_hash(current_entry(z).key) == was.first_hash;
        tbl_goto(z->table, was.record_count);
        usable = usable && key_hash(current_entry(z).key) == was.last_hash;
    }
    z->keys.clear();
    if (usable) {
        for (const ZipEntry& e : entries) z->keys.insert(z->keys.end(), e);
        entries = {};
        if (was.record_count < now.record_count) {
            add_records(z, long(was.record_count) + 1);
            z->dirty = true;
        }
    } else {
        entries = {};
        add_records(z, 1);
        z->dirty = true;
    }
}

void save_index(ZipDb* z) {
    write_index_file(z->ntx_path, table_stamp(z), z->keys);
    z->dirty = false;
}

void position(ZipDb* z) {
    if (z->at == z->keys.end())
        tbl_goto(z->table, tbl_count(z->table) + 1);
    else
        tbl_goto(z->table, long(z->at->recno));
}
}  // namespace

void zipdb_build_index(const std::string& dbf_path, const std::string& ntx_path) {
    ZipDb z;
    z.table = tbl_open_read(dbf_path);
    z.ntx_path = ntx_path;
    z.zip_field = zip_field_or_fail(z.table, "ZIPMRT");
    z.desc_field = zip_field_or_fail(z.table, "ZIPDESC");
    add_records(&z, 1);
    save_index(&z);
    tbl_close(z.table);
}

ZipDb* zipdb_open(bool for_writing, const std::string& dbf_path, const std::string& ntx_path) {
    auto* z = new ZipDb;
    z->table = for_writing ? tbl_open(dbf_path) : tbl_open_read(dbf_path);
    if (for_writing) tbl_set_durable(z->table);
    z->ntx_path = ntx_path;
    z->zip_field = zip_field_or_fail(z->table, "ZIPMRT");
    z->desc_field = zip_field_or_fail(z->table, "ZIPDESC");
    load_or_build(z);
    if (z->dirty) save_index(z);  // a rebuilt index is kept at once
    g_zip_open.push_back(z);
    zipdb_top(z);
    return z;
}

void zipdb_close(ZipDb* z) {
    if (!z) return;
    auto it = std::find(g_zip_open.begin(), g_zip_open.end(), z);
    if (it != g_zip_open.end()) g_zip_open.erase(it);
    // The table first: an index is never newer than the table it describes.
    tbl_commit(z->table);
    if (z->dirty) save_index(z);
    tbl_close(z->table);
    delete z;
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
    if (z->at != z->keys.end() && std::memcmp(z->at->key, probe.key, ZIP_KEY_LEN) != 0) z->at = z->keys.end();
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
    z->at = z->keys.insert(current_entry(z)).first;
    z->bof = false;
    z->dirty = true;
}
