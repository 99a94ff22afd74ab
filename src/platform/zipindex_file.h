// The file layout of MRTZIP.NTX (little-endian):
//
//   0   8  magic "MRTZNTX1"
//   8   4  key length (55)
//   12  4  number of entries
//   16  4  stamp: record count of the table the index describes
//   20  4  stamp: record length of that table
//   24  8  stamp: hash of the keys of all its records, in record order
//   32  8  hash of the entry bytes (the file is whole)
//   40  4  entries at the end that follow record order (the tail)
//   44 20  zero
//   64     entries: 55 key bytes + 4 bytes record number; those before the
//          tail in key order, those of the tail in record order
//
// An index is written whole (in key order, no tail) through a temporary file
// renamed over the old one. While records are being added, it is brought up
// to each commit of its table by appending the entries of the new records as
// a tail and then rewriting the header in place: a program stopped between
// the two leaves a header that still describes the entries before them, and
// a torn header fails the hash, so the index is then caught up or rebuilt.
#pragma once
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

constexpr int ZIP_KEY_LEN = 55;  // ZIPMRT (5) + ZIPDESC (50)

struct ZipEntry {
    char key[ZIP_KEY_LEN];
    uint32_t recno;
    bool operator<(const ZipEntry& o) const {
        int c = std::memcmp(key, o.key, ZIP_KEY_LEN);
        return c != 0 ? c < 0 : recno < o.recno;
    }
};

struct IndexStamp {
    uint32_t record_count = 0;
    uint32_t record_length = 0;
    uint64_t table_hash = 0;
};

// What an index file on disk holds, so that entries can be appended to it.
struct IndexFileState {
    uint32_t entries = 0;
    uint32_t tail = 0;
    uint64_t entry_hash = 0;
};

// The running hash over a sequence of keys.
constexpr uint64_t KEYS_HASH_START = 0xcbf29ce484222325ULL;
uint64_t keys_hash_add(uint64_t h, const char* key);
// A sum over (key, record number) entries that does not depend on their
// order: the entries of an index and the records of its table give the same
// sum only when the index holds each record's own key.
uint64_t entries_sum_add(uint64_t sum, const ZipEntry& e);

// Reads a whole, well-formed index file; false when it is missing or damaged,
// or when it does not hold one entry for each record its stamp counts. Bytes
// after the entries its header counts (entries appended by a program that
// stopped before it rewrote the header) are not read.
bool read_index_file(const std::string& path, IndexStamp& stamp, std::vector<ZipEntry>& entries,
                     IndexFileState* state = nullptr);
// Writes the index to a temporary file and renames it over `path`.
IndexFileState write_index_file(const std::string& path, const IndexStamp& stamp,
                                const std::set<ZipEntry>& keys);
// Appends `added` (in record order, after every record the file describes)
// to the index file written or read as `state`, and rewrites its header for
// `stamp`. False, with nothing changed, when the file cannot be opened for
// writing; a failed write goes to the error routine.
bool append_index_file(const std::string& path, IndexFileState& state, const IndexStamp& stamp,
                       const std::vector<ZipEntry>& added);
