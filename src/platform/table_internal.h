// The inside of an open table, for the table module's own files: the block
// cache and the in-block fast path of streaming appends.
#pragma once
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/blockbuf.h"
#include "platform/table_format.h"

constexpr size_t TABLE_BLOCK_BYTES = 128 * 1024;  // records read and written together
constexpr size_t STREAM_BLOCK_BYTES =
    2 * 1024 * 1024;  // the same for a streamed table (tbl_stream_*)
// The same for a table read once more by the record loop (tbl_drop_behind):
// each block read ahead wakes the reading thread once, which costs the
// program's thread some time on a virtual machine.
constexpr size_t DROP_READ_BLOCK_BYTES = 4 * 1024 * 1024;
// The same for a table read here and there (tbl_random_reads).
constexpr size_t RANDOM_BLOCK_BYTES = 4 * 1024;
// The first blocks of streamed appends are smaller, doubling up to the full
// size, so that a reader following the table gets its first records soon.
constexpr size_t STREAM_FIRST_BLOCK_BYTES = 64 * 1024;
// Bytes after the last record slot of a block that a writer may overrun
// (the fast path of the line import stores 64 bytes at a time).
constexpr size_t TABLE_BLOCK_SLACK = 64;

struct BlockWriter;  // the writer behind a streamed table's appends (table.cpp)
struct BlockReader;  // the reader ahead of a streamed read-only table (table.cpp)
struct TableFeed;    // see table_feed.h
struct DropState;    // the giving back of records read (table.cpp)

struct Table {
    std::string path;
    int fd = -1;
    bool writable = false;
    bool durable = false;
    bool changed = false;   // records or count differ from the committed file
    bool reserved = false;  // disk room was asked for past the last record (tbl_reserve)
    bool held = false;      // closed by its owner only (tbl_hold)
    void (*on_drop)(Table*) = nullptr;  // tells the owner of a held table it is dropped
    TableHeader hdr;
    long count = 0;  // records, appended ones included
    long recno = 1;
    bool bof = false;
    // Block cache: records block_first .. block_first + block_n - 1. When the
    // block holds record count + 1's place, it holds every record before it
    // from block_first on.
    BlockBuffer block;
    long per_block = 1;
    long fill_limit = 1;   // records a block takes before it is written (at most per_block)
    long block_first = 0;  // 0: nothing loaded
    long block_n = 0;
    bool block_dirty = false;
    // Streamed appends (tbl_stream_appends): a filled block is written from
    // `spare` by the table's writer while the next block fills.
    bool write_behind = false;
    bool drop_written = false;  // its written blocks go to disk and leave memory (tbl_drop_written)
    BlockBuffer spare;
    BlockWriter* writer = nullptr;
    // Streamed reads (tbl_stream_reads): the block after the loaded one is
    // read into `spare` while the program works through the loaded one.
    bool read_ahead = false;
    BlockReader* reader = nullptr;
    // Giving back the records read (tbl_drop_behind); nullptr when not.
    DropState* drop = nullptr;
    // A table filled on another thread: its writes are announced to
    // feed_out; a table read while another thread fills it waits on feed_in.
    TableFeed* feed_out = nullptr;
    TableFeed* feed_in = nullptr;
    long feed_known = 0;  // records of feed_in known to be in the file
};

// Field `index` of the current record when it lies in the loaded block,
// else an empty view with a null data pointer (the reading fast path).
inline std::string_view field_in_block(const Table* t, int index) {
    const long r = t->recno;
    if (r > t->count || r < t->block_first || r - t->block_first >= t->block_n) return {};
    return std::string_view(t->block.data() + size_t(r - t->block_first) * t->hdr.record_length +
                                t->hdr.offsets[size_t(index)],
                            size_t(t->hdr.fields[size_t(index)].width));
}

// The place of a new record (flag byte first, contents undefined) when it is
// in the loaded block of a writable table, else nullptr.
inline char* append_slot_in_block(Table* t) {
    long r = t->count + 1;
    if (!t->writable || t->block_first == 0 || r < t->block_first ||
        r >= t->block_first + t->fill_limit)
        return nullptr;
    return t->block.data() + size_t(r - t->block_first) * t->hdr.record_length;
}

// The blank-filled field bytes of a new record in the loaded block, or nullptr.
inline char* append_open_in_block(Table* t) {
    char* rec = append_slot_in_block(t);
    if (!rec) return nullptr;
    std::memset(rec, ' ', t->hdr.record_length);
    return rec + 1;
}

// Makes the record opened in the block part of the table and current.
inline void append_done_in_block(Table* t) {
    long r = ++t->count;
    t->block_n = r - t->block_first + 1;
    t->block_dirty = true;
    t->changed = true;
    t->recno = r;
    t->bof = false;
}

// Appends n whole records made elsewhere (flag byte first, record_length
// bytes each) after the table's last record, written to the file at once on
// the calling thread, and announces them to the table's feed. The feed's
// pace applies as to the table's own blocks.
void tbl_write_records(Table* t, const char* records, long n);
