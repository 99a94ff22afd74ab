/*
 * Stores a table's key index as a 64-byte header followed by 59-byte entries, and rejects a file
 * whose parts do not agree. Writing and appending encode each entry, run it through a hash and
 * record the counts, stamp and hash in the header; reading recomputes that hash and checks the
 * order of the entries. The state filled in by a write, a read or an append carries the entry
 * count, tail length and running hash from which the next append continues.
 */
#include "platform/zipindex_file.h"

#include "platform/table_format.h"
#include "platform/table_io.h"

namespace {
constexpr char MAGIC[8] = {'M', 'R', 'T', 'Z', 'N', 'T', 'X', '1'};
constexpr size_t HEAD = 64;
// 55 key bytes and 4 of record number make 59, so entry i starts at byte 64 + 59 * i.
constexpr size_t ENTRY = ZIP_KEY_LEN + 4;
constexpr size_t CHUNK_ENTRIES = 4096;

void put_le64(unsigned char* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint64_t get_le64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// A running 64-bit hash over bytes, eight at a time (FNV-style mixing).
struct Hash {
    uint64_t h = KEYS_HASH_START;
    // The result depends on how the bytes are split into calls: a 59-byte entry is hashed as seven
    // words and three single bytes. Writer, appender and reader must therefore each add exactly
    // one entry per call, or their hashes differ for the same bytes.
    void add(const unsigned char* p, size_t n) {
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            // Entries of 59 bytes start at unaligned addresses, so the word is copied out rather
            // than read through a cast pointer.
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0x100000001b3ULL;
            h ^= h >> 29;
        }
        for (; n > 0; ++p, --n) h = (h ^ *p) * 0x100000001b3ULL;
    }
};

// Entries name records of the table, in key order before the tail (the
// first `sorted` of them) and in record order within it.
bool in_order(const std::vector<ZipEntry>& before, const ZipEntry& e, uint32_t sorted) {
    // The index e is about to get. With 10 entries and a tail of 3, `sorted` is 7: entries 1 to 6
    // must each exceed the one before by key, then record number, entry 7 starts the tail
    // unchecked, and 8 and 9 must rise by record number.
    const size_t i = before.size();
    if (i == 0 || i == sorted) return true;  // the first of its part
    return i < sorted ? before.back() < e : before.back().recno < e.recno;
}

void encode(unsigned char* out, const ZipEntry& e) {
    std::memcpy(out, e.key, ZIP_KEY_LEN);
    put_le32(out + ZIP_KEY_LEN, e.recno);
}
}  // namespace

uint64_t keys_hash_add(uint64_t h, const char* key) {
    Hash hash{h};
    hash.add(reinterpret_cast<const unsigned char*>(key), ZIP_KEY_LEN);
    return hash.h;
}

uint64_t entries_sum_add(uint64_t sum, const ZipEntry& e) {
    // The record number goes into the seed, so two records that swap keys change the sum although
    // the set of keys is the same.
    uint64_t h =
        keys_hash_add(KEYS_HASH_START ^ (uint64_t(e.recno) * 0x9E3779B97F4A7C15ULL), e.key);
    return sum + (h ^ h >> 31) * 0xbf58476d1ce4e5b9ULL;
}

bool read_index_file(const std::string& path, IndexStamp& stamp, std::vector<ZipEntry>& entries,
                     IndexFileState* state) {
    int fd = tio_try_open_read(path);
    if (fd < 0) return false;
    bool ok = false;
    int64_t size = tio_size(fd, path);
    unsigned char head[HEAD];
    if (size >= int64_t(HEAD)) {
        tio_read_at(fd, head, HEAD, 0, path);
        const uint32_t n = get_le32(head + 12), tail = get_le32(head + 40);
        // The size is compared in 64 bits, so a huge n cannot wrap, and n is bounded by the real
        // file size before room is reserved for it. tail <= n keeps n - tail from wrapping below
        // zero.
        ok = std::memcmp(head, MAGIC, 8) == 0 && get_le32(head + 8) == ZIP_KEY_LEN &&
             size >= int64_t(HEAD + uint64_t(n) * ENTRY) && n == get_le32(head + 16) && tail <= n;
        if (ok) {
            stamp.record_count = get_le32(head + 16);
            stamp.record_length = get_le32(head + 20);
            stamp.table_hash = get_le64(head + 24);
            entries.clear();
            entries.reserve(n);
            std::vector<unsigned char> buf(CHUNK_ENTRIES * ENTRY);
            Hash h;
            for (uint32_t done = 0; done < n;) {
                uint32_t k = std::min<uint32_t>(n - done, CHUNK_ENTRIES);
                tio_read_at(fd, buf.data(), k * ENTRY, int64_t(HEAD + uint64_t(done) * ENTRY),
                            path);
                for (uint32_t i = 0; i < k; ++i) {
                    h.add(buf.data() + i * ENTRY, ENTRY);
                    ZipEntry e;
                    std::memcpy(e.key, buf.data() + i * ENTRY, ZIP_KEY_LEN);
                    e.recno = get_le32(buf.data() + i * ENTRY + ZIP_KEY_LEN);
                    // Record numbers count from 1. Both comparisons are strict, so a repeated
                    // entry fails too. The rest of the chunk is still gone through before the loop
                    // stops.
                    if (e.recno == 0 || e.recno > stamp.record_count ||
                        !in_order(entries, e, n - tail))
                        ok = false;
                    entries.push_back(e);
                }
                if (!ok) break;
                done += k;
            }
            ok = ok && h.h == get_le64(head + 32);
            if (ok && state) *state = {n, tail, h.h};
        }
    }
    tio_close(fd);
    // A file that opened but failed a check leaves `entries` empty and `state` untouched, though
    // `stamp` may already hold the rejected header's values.
    if (!ok) entries.clear();
    return ok;
}

namespace {
void fill_head(unsigned char* head, const IndexStamp& stamp, const IndexFileState& state) {
    std::memset(head, 0, HEAD);
    std::memcpy(head, MAGIC, 8);
    put_le32(head + 8, ZIP_KEY_LEN);
    put_le32(head + 12, state.entries);
    put_le32(head + 16, stamp.record_count);
    put_le32(head + 20, stamp.record_length);
    put_le64(head + 24, stamp.table_hash);
    put_le64(head + 32, state.entry_hash);
    put_le32(head + 40, state.tail);
}
}  // namespace

IndexFileState write_index_file(const std::string& path, const IndexStamp& stamp,
                                const std::set<ZipEntry>& keys) {
    std::string tmp = path + ".tmp";
    TioWriter w;
    tio_writer_open(w, tmp);
    unsigned char head[HEAD] = {};
    tio_writer_put(w, head, HEAD);  // written once the entry hash is known
    Hash h;
    unsigned char e[ENTRY];
    for (const ZipEntry& k : keys) {
        encode(e, k);
        h.add(e, ENTRY);
        tio_writer_put(w, e, ENTRY);
    }
    // The real header is written straight to the descriptor, so the zero one put first must have
    // left the writer by then, or it could land on top of it.
    tio_writer_flush(w);
    const IndexFileState state{uint32_t(keys.size()), 0, h.h};
    fill_head(head, stamp, state);
    tio_write_at(w.fd, head, HEAD, 0, tmp);
    // Whole before it replaces the old index. It need not be on the disk
    // first: an index is checked against its table and its own hash when it
    // is read, and one that a power cut left short is built again.
    tio_writer_close(w, false);
    tio_rename(tmp, path);
    return state;
}

bool append_index_file(const std::string& path, IndexFileState& state, const IndexStamp& stamp,
                       const std::vector<ZipEntry>& added) {
    int fd = tio_try_open_rw(path);
    if (fd < 0) return false;
    std::vector<unsigned char> bytes(added.size() * ENTRY);
    // The hash has no state but h, so it resumes from the stored value without reading the old
    // entries again.
    Hash h{state.entry_hash};
    for (size_t i = 0; i < added.size(); ++i) {
        encode(bytes.data() + i * ENTRY, added[i]);
        h.add(bytes.data() + i * ENTRY, ENTRY);
    }
    // The entries first, then the header that counts them.
    tio_write_at(fd, bytes.data(), bytes.size(), int64_t(HEAD + uint64_t(state.entries) * ENTRY),
                 path);
    // With 100 entries, no tail and 2 added, the new ones go to byte 64 + 100 * 59 = 5964, and the
    // header then says 102 entries, tail 2. The stamp must count 102 records as well, since
    // read_index_file refuses a file where the two differ.
    const IndexFileState now{state.entries + uint32_t(added.size()),
                             state.tail + uint32_t(added.size()), h.h};
    unsigned char head[HEAD];
    fill_head(head, stamp, now);
    tio_write_at(fd, head, HEAD, 0, path);
    tio_close(fd);
    // Updated only after both writes, so the next append starts at the end the header on disk
    // describes.
    state = now;
    return true;
}
