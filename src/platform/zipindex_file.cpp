#include "platform/zipindex_file.h"

#include "platform/table_format.h"
#include "platform/table_io.h"

namespace {
constexpr char MAGIC[8] = {'M', 'R', 'T', 'Z', 'N', 'T', 'X', '1'};
constexpr size_t HEAD = 64;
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
    void add(const unsigned char* p, size_t n) {
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0x100000001b3ULL;
            h ^= h >> 29;
        }
        for (; n > 0; ++p, --n) h = (h ^ *p) * 0x100000001b3ULL;
    }
};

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
    uint64_t h =
        keys_hash_add(KEYS_HASH_START ^ (uint64_t(e.recno) * 0x9E3779B97F4A7C15ULL), e.key);
    return sum + (h ^ h >> 31) * 0xbf58476d1ce4e5b9ULL;
}

bool read_index_file(const std::string& path, IndexStamp& stamp, std::vector<ZipEntry>& entries) {
    int fd = tio_try_open_read(path);
    if (fd < 0) return false;
    bool ok = false;
    int64_t size = tio_size(fd, path);
    unsigned char head[HEAD];
    if (size >= int64_t(HEAD)) {
        tio_read_at(fd, head, HEAD, 0, path);
        uint32_t n = get_le32(head + 12);
        ok = std::memcmp(head, MAGIC, 8) == 0 && get_le32(head + 8) == ZIP_KEY_LEN &&
             size == int64_t(HEAD + uint64_t(n) * ENTRY) && n == get_le32(head + 16);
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
                    // Entries must be in order and name records of the table.
                    if (e.recno == 0 || e.recno > stamp.record_count ||
                        (!entries.empty() && !(entries.back() < e)))
                        ok = false;
                    entries.push_back(e);
                }
                if (!ok) break;
                done += k;
            }
            ok = ok && h.h == get_le64(head + 32);
        }
    }
    tio_close(fd);
    if (!ok) entries.clear();
    return ok;
}

void write_index_file(const std::string& path, const IndexStamp& stamp,
                      const std::set<ZipEntry>& keys) {
    std::string tmp = path + ".tmp";
    unsigned char head[HEAD] = {};
    std::memcpy(head, MAGIC, 8);
    put_le32(head + 8, ZIP_KEY_LEN);
    put_le32(head + 12, uint32_t(keys.size()));
    put_le32(head + 16, stamp.record_count);
    put_le32(head + 20, stamp.record_length);
    put_le64(head + 24, stamp.table_hash);

    TioWriter w;
    tio_writer_open(w, tmp);
    tio_writer_put(w, head, HEAD);  // the entry hash is filled in below
    Hash h;
    unsigned char e[ENTRY];
    for (const ZipEntry& k : keys) {
        encode(e, k);
        h.add(e, ENTRY);
        tio_writer_put(w, e, ENTRY);
    }
    tio_writer_flush(w);
    put_le64(head + 32, h.h);
    tio_write_at(w.fd, head, HEAD, 0, tmp);
    // Whole before it replaces the old index. It need not be on the disk
    // first: an index is checked against its table and its own hash when it
    // is read, and one that a power cut left short is built again.
    tio_writer_close(w, false);
    tio_rename(tmp, path);
}
