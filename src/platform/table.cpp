// The table module: opening, repairing, positioning, block cache, commit.
#include "platform/table.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/failure.h"
#include "platform/table_feed.h"
#include "platform/table_format.h"
#include "platform/table_internal.h"
#include "platform/table_io.h"
#include "platform/worker.h"

// The writer behind a streamed table's appends: one block at a time.
struct BlockWriter {
    Worker worker;
    // The block handed over (set while the worker is idle).
    int fd = -1;
    const char* data = nullptr;
    size_t size = 0;
    int64_t offset = 0;
    TableFeed* feed = nullptr;  // told of the block's last record once it is written
    long last = 0;
    bool drop_written = false;  // the table's tbl_drop_written
    int error = 0;              // errno of a failed write, 0 when none
};

// The reader ahead of a streamed read-only table: one block at a time.
struct BlockReader {
    Worker worker;
    // The read handed over (set while the worker is idle).
    int fd = -1;
    char* data = nullptr;
    size_t size = 0;
    int64_t offset = 0;
    long first = 0;  // first record of the block read ahead; 0: none
    // A table being filled: the read waits until the feed has the block's
    // last record, and reads fewer when the filling ended before it.
    TableFeed* feed = nullptr;
    long last = 0;
    size_t record_length = 0;
    std::atomic<bool> stop_waiting{false};
    bool feed_failed = false;   // the filling failed before the block was there
    long got = 0;               // records read
    int error = 0;              // as tio_try_read_at gives it
    DropState* drop = nullptr;  // the table's, when it gives back what it left
};

// Giving back the records that a table's reader has left (tbl_drop_behind).
// Used by the program's thread and by the table's read-ahead, never at once
// (the read-ahead has it between a hand-over and the wait only).
struct DropState {
    int fd = -1;                    // the file opened for writing once more; -1: nothing more goes
    DropTest read_again = nullptr;  // nullptr: no record is read again
    int64_t records_at = 0;         // the file's offset of record 1
    size_t record_length = 0;
    size_t width = 0;  // of the first field
    // Each block is tested as it is read, while its bytes are at hand: the
    // records before tested_to are read and none may be read again. Once one
    // may be, or a block is read out of order, tested_to stays.
    long tested_to = 1;
    bool tests_ended = false;
    long left_to = 1;         // the reader has left the records before it for good
    long lead = 0;            // the pace it sets a filling it follows (TableFeed::lead)
    int64_t dropped_to = -1;  // bytes given back up to here; -1: none yet
};

namespace {
std::vector<Table*> g_open;  // every open table, in opening order
// Bytes given back: whole 2 MB spans. The page cache holds a file in folios
// of up to 2 MB, each at a multiple of its size, and a punch only zeroes a
// folio it covers in part: with ranges ending at any page, one folio stayed
// at each range's end (about 3 MB of every 64 MB given back).
constexpr int64_t DROP_UNIT = int64_t(2) << 20;
// Bytes given back at once at the least: each time the file is locked
// against its writer.
constexpr int64_t DROP_BATCH = 4 << 20;

int64_t record_offset(const Table* t, long recno) {
    return int64_t(t->hdr.header_length) + int64_t(recno - 1) * t->hdr.record_length;
}

// Where the committed records end: the place of the end mark.
int64_t committed_end(const Table* t) { return record_offset(t, long(t->hdr.record_count) + 1); }

// Undoes everything written past the committed records: the file is cut back
// to them and the end mark written again, so that this module and every other
// reader see the committed table, without a torn record. Quiet, as it runs on
// the way to reporting a failure or at the program's end; records changed in
// place stay as they were written.
void undo_uncommitted(Table* t) {
    const int64_t end = committed_end(t);
    const char eof = 0x1A;
    tio_try_truncate(t->fd, end);
    tio_try_write_at(t->fd, &eof, 1, end);
    if (t->durable) tio_try_sync(t->fd);
    t->count = long(t->hdr.record_count);
    t->recno = std::min(t->recno, t->count + 1);
    t->block_first = 0;
    t->block_n = 0;
    t->block_dirty = false;
    t->changed = false;
    t->reserved = false;
}

// A write to the table failed: what it left past the committed records is
// undone, then the failure goes to the error routine. (Not for a table whose
// filling another thread follows: that reader may still read the records
// announced to it. Such a table is a work table, removed at the program's end.)
[[noreturn]] void fail_write(Table* t, int err) {
    if (!t->feed_out) undo_uncommitted(t);
    tio_fail_write(t->path, err);
}

// Tells the feed that the records up to `last` are in the file.
void announce(TableFeed* feed, long last) {
    {
        std::lock_guard<std::mutex> hold(feed->lock);
        if (last > feed->written) feed->written = last;
    }
    feed->changed.notify_all();
}

// Waits until the feed has record `last` or has ended (or `stop` is set);
// returns the records it has. `failed`: it ended on a failure before `last`.
long wait_feed(TableFeed* feed, long last, bool& failed, const std::atomic<bool>* stop = nullptr) {
    std::unique_lock<std::mutex> hold(feed->lock);
    if (last > feed->wanted) {
        feed->wanted = last;  // a filling that keeps pace goes on for it
        if (last > feed->written && feed->filling_waits) feed->changed.notify_all();
    }
    feed->changed.wait(
        hold, [&] { return feed->written >= last || feed->ended || (stop && stop->load()); });
    failed = feed->written < last && feed->ended && !feed->failure.empty();
    return feed->written;
}

// Whether the filling may hand on a block that ends at record `last`. One
// that waits goes on only once it is within half the lead again, so that it
// is woken a few blocks at a time, not for every block the reader takes.
bool pace_lets_go(const TableFeed* feed, long last, bool waiting) {
    const long ahead = last - feed->left_to;
    return feed->lead <= 0 || ahead < (waiting ? feed->lead / 2 : feed->lead) ||
           feed->wanted > feed->written;
}

// The filling's wait before it hands on a block that ends at record `last`
// (see TableFeed::lead).
void keep_pace(TableFeed* feed, long last) {
    if (!feed) return;
    std::unique_lock<std::mutex> hold(feed->lock);
    if (pace_lets_go(feed, last, false)) return;
    feed->filling_waits = true;
    feed->waiting_last = last;
    feed->changed.notify_all();
    feed->changed.wait(hold, [&] { return pace_lets_go(feed, last, true); });
    feed->filling_waits = false;
}

// Sets the pace of a feed's filling (lead 0: none) and where its pacing
// reader has got to.
void set_pace(TableFeed* feed, long lead, long left_to) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(feed->lock);
        feed->lead = feed->unpaced ? 0 : lead;
        feed->left_to = left_to;
        wake = feed->filling_waits && pace_lets_go(feed, feed->waiting_last, true);
    }
    if (wake) feed->changed.notify_all();
}

// The writer's job: the block handed over.
void write_block(BlockWriter* w) {
    int err = tio_try_write_at(w->fd, w->data, w->size, w->offset);
    if (err == 0 && w->feed) announce(w->feed, w->last);
    if (err == 0 && w->drop_written) tio_drop_written(w->fd, w->offset, int64_t(w->size));
    if (err != 0 && w->error == 0) w->error = err;
}

// Waits until the block handed to the writer is written; reports a failure.
void wait_writes(Table* t) {
    BlockWriter* w = t->writer;
    if (!w) return;
    int err = 0;
    worker_wait(w->worker);
    std::swap(err, w->error);
    if (err != 0) fail_write(t, err);
}

void stop_writer(Table* t) {
    std::unique_ptr<BlockWriter> w(t->writer);
    if (!w) return;
    t->writer = nullptr;
    worker_stop(w->worker);
}

// Tests the n records just read into `data`, record `first` on (see DropState).
void test_read(DropState* d, const char* data, long first, long n) {
    if (!d || !d->read_again || d->tests_ended || n <= 0) return;
    if (first != d->tested_to || d->read_again(data + 1, d->width, d->record_length, n)) {
        d->tests_ended = true;  // (data + 1: the first field, after the flag byte)
        return;
    }
    d->tested_to += n;
}

// Gives back the whole spans of the records both left and tested; the span
// that holds the header stays.
void give_back(DropState* d) {
    if (!d || d->fd < 0) return;
    // Without a test, the records a reader stepped over go too (the loaded
    // block, left_to on, has been waited for: those before it are written).
    const long upto = d->read_again ? std::min(d->left_to, d->tested_to) : d->left_to;
    if (d->dropped_to < 0) d->dropped_to = (d->records_at + DROP_UNIT - 1) / DROP_UNIT * DROP_UNIT;
    const int64_t to =
        (d->records_at + int64_t(upto - 1) * int64_t(d->record_length)) / DROP_UNIT * DROP_UNIT;
    // (Once the tests have ended, the limit stays: what is left goes now.)
    if (to <= d->dropped_to || (to - d->dropped_to < DROP_BATCH && !d->tests_ended)) return;
    if (tio_try_punch(d->fd, d->dropped_to, to - d->dropped_to) != 0) {
        tio_close(d->fd);  // the file system cannot: the file stays whole
        d->fd = -1;
    }
    d->dropped_to = to;
}

// The reader's job: the block asked for (after giving back what the table
// has left).
void read_block(BlockReader* rd) {
    give_back(rd->drop);
    size_t size = rd->size;
    bool feed_failed = false;
    long got = rd->last - rd->first + 1;
    if (rd->feed) {
        // A table being filled: the records written from the first one
        // on, as soon as there is one (none when the filling ended first).
        long have = wait_feed(rd->feed, rd->first, feed_failed, &rd->stop_waiting);
        got = std::clamp(std::min(have, rd->last) - rd->first + 1, 0L, got);
        size = size_t(got) * rd->record_length;
    }
    rd->error = feed_failed || size == 0 ? 0 : tio_try_read_at(rd->fd, rd->data, size, rd->offset);
    rd->feed_failed = feed_failed;
    rd->got = got;
    if (rd->error == 0 && !feed_failed) test_read(rd->drop, rd->data, rd->first, got);
}

// Waits until the reader is idle; returns the first record of the block it
// read ahead (0 for none) with its error, and forgets both.
long wait_read_ahead(Table* t, int& err, bool& feed_failed, long* got = nullptr) {
    BlockReader* rd = t->reader;
    err = 0;
    feed_failed = false;
    if (!rd) return 0;
    worker_wait(rd->worker);
    long first = rd->first;
    std::swap(err, rd->error);
    std::swap(feed_failed, rd->feed_failed);
    if (got) *got = rd->got;
    rd->first = 0;
    return first;
}

// The filling of a followed table failed: reported on the program's thread.
[[noreturn]] void fail_feed(Table* t) {
    std::string text;
    {
        std::lock_guard<std::mutex> hold(t->feed_in->lock);
        text = t->feed_in->failure;
        t->feed_in->failure_reported = true;
    }
    fail_fatal(text);
}

// A followed table whose filling has ended has at most the records it got.
// (One whose filling failed keeps its count, so that reading on past what
// was written reports the failure.)
void adopt_feed_end(Table* t) {
    std::lock_guard<std::mutex> hold(t->feed_in->lock);
    if (t->feed_in->ended && t->feed_in->failure.empty() && t->feed_in->written < t->count)
        t->count = t->feed_in->written;
}

// Makes the block read ahead the loaded one when it is the block starting
// at record `first` or, for a followed table, one that holds record r
// (`first` then becomes its first record), and returns its records; -1 when
// it is not there (another block's read is dropped, with its error).
long take_read_ahead(Table* t, long& first, long r) {
    int err = 0;
    bool feed_failed = false;
    long got = 0;
    const long ahead = wait_read_ahead(t, err, feed_failed, &got);
    // A followed table's blocks start where they are asked for: a step over
    // a few records may land inside the block read ahead.
    const bool holds_r = t->feed_in && ahead > 0 && ahead <= r && r < ahead + got;
    if (ahead != first && !holds_r) return -1;
    if (feed_failed) fail_feed(t);
    if (err != 0) tio_fail_read(t->path, err);
    std::swap(t->block, t->spare);
    first = ahead;
    return got;
}

// Starts the read of the block starting at record `first`, if there is one.
void start_read_ahead(Table* t, long first) {
    long n = std::min(t->per_block, t->count - first + 1);
    if (n <= 0) return;
    int err = 0;
    bool feed_failed = false;
    wait_read_ahead(t, err, feed_failed);
    if (!t->reader) {
        auto made = std::make_unique<BlockReader>();
        BlockReader* reader = made.get();
        worker_start(reader->worker, [reader] { read_block(reader); });
        t->reader = made.release();
    }
    t->spare.resize(t->block.size());
    BlockReader* rd = t->reader;
    rd->fd = t->fd;
    rd->data = t->spare.data();
    rd->size = size_t(n) * t->hdr.record_length;
    rd->offset = record_offset(t, first);
    rd->first = first;
    rd->feed = t->feed_in;
    rd->last = first + n - 1;
    rd->record_length = t->hdr.record_length;
    rd->drop = t->drop;
    worker_hand(rd->worker);
}

// A read still waiting for the filling gives up.
void stop_feed_wait(BlockReader* rd) {
    if (TableFeed* feed = rd->feed) {
        std::lock_guard<std::mutex> hold(feed->lock);
        rd->stop_waiting = true;
        feed->changed.notify_all();
    }
}

void stop_reader(Table* t) {
    std::unique_ptr<BlockReader> rd(t->reader);
    if (!rd) return;
    t->reader = nullptr;
    stop_feed_wait(rd.get());
    worker_stop(rd->worker);
}

// Asks the table's helper threads to end without waiting for them: closing
// hands them nothing more, and each wake-up takes a while on a virtual
// machine, so the threads of all the tables closed at once end together.
void ask_helpers_to_stop(Table* t) {
    if (t->writer) worker_ask_stop(t->writer->worker);
    if (BlockReader* rd = t->reader) {
        stop_feed_wait(rd);
        worker_ask_stop(rd->worker);
    }
}

// Ends the giving back of a table whose helper threads are stopped.
void drop_end(Table* t) {
    std::unique_ptr<DropState> d(std::exchange(t->drop, nullptr));
    if (!d) return;
    tio_close(d->fd);
    if (t->feed_in) set_pace(t->feed_in, 0, d->left_to);  // the filling no longer waits for it
}

// The owner of a table's handle: freeing it stops the table's helper
// threads and closes its file, also when the error routine ends a step.
struct TableRelease {
    void operator()(Table* t) const {
        stop_writer(t);
        stop_reader(t);
        drop_end(t);
        tio_close(t->fd);
        delete t;
    }
};
using TableOwner = std::unique_ptr<Table, TableRelease>;

// Hands the loaded block's changed records to the writer and leaves the
// table the other buffer (its contents undefined) to fill next.
void flush_block_behind(Table* t) {
    if (!t->block_dirty) return;
    keep_pace(t->feed_out, t->block_first + t->block_n - 1);
    wait_writes(t);  // the spare buffer is free again
    if (!t->writer) {
        auto made = std::make_unique<BlockWriter>();
        BlockWriter* writer = made.get();
        worker_start(writer->worker, [writer] { write_block(writer); });
        t->writer = made.release();
    }
    t->spare.resize(t->block.size());
    std::swap(t->block, t->spare);
    BlockWriter* w = t->writer;
    w->fd = t->fd;
    w->data = t->spare.data();
    w->size = size_t(t->block_n) * t->hdr.record_length;
    w->offset = record_offset(t, t->block_first);
    w->feed = t->feed_out;
    w->last = t->block_first + t->block_n - 1;
    w->drop_written = t->drop_written;
    worker_hand(w->worker);
    t->block_dirty = false;
    t->block_first = 0;  // the buffer now loaded holds nothing yet
    t->block_n = 0;
}

// Writes the loaded block's changed records. Every other access to the file
// comes through here first, so it also waits for the writer.
void flush_block(Table* t) {
    wait_writes(t);
    if (!t->block_dirty) return;
    if (int err =
            tio_try_write_at(t->fd, t->block.data(), size_t(t->block_n) * t->hdr.record_length,
                             record_offset(t, t->block_first)))
        fail_write(t, err);
    t->block_dirty = false;
    if (t->feed_out) announce(t->feed_out, t->block_first + t->block_n - 1);
}

// Loads the block holding record r (1..count). The blocks of a table
// being filled start where the loaded records end, and hold the records
// written so far.
void load_block(Table* t, long r) {
    const bool followed = t->feed_in != nullptr;
    if (t->block_first != 0 && r >= t->block_first &&
        r < t->block_first + (followed ? t->block_n : t->per_block))
        return;
    long first = followed ? r : ((r - 1) / t->per_block) * t->per_block + 1;
    // A table whose records are given back as they are read is read once,
    // from start to end.
    if (t->drop && r < t->drop->left_to)
        fail_fatal("Read error " + t->path + ": records already given back");
    flush_block(t);
    long n = std::min(t->per_block, t->count - first + 1);
    long got = n > 0 && t->read_ahead ? take_read_ahead(t, first, r) : -1;
    if (got >= 0) {
        n = std::min(t->per_block, std::min(t->count - first + 1, got));
    } else if (n > 0) {
        if (followed) {
            bool failed = false;
            long have = wait_feed(t->feed_in, first, failed);
            if (failed) fail_feed(t);
            n = std::min(n, have - first + 1);
        }
        if (n > 0) {
            tio_read_at(t->fd, t->block.data(), size_t(n) * t->hdr.record_length,
                        record_offset(t, first), t->path);
            test_read(t->drop, t->block.data(), first, n);
        }
    }
    if (followed) {
        adopt_feed_end(t);
        n = std::min(n, t->count - first + 1);
        t->feed_known = std::max(t->feed_known, first + n - 1);
    }
    t->block_first = first;
    t->block_n = std::max(n, 0L);
    if (t->drop) {
        t->drop->left_to = std::max(t->drop->left_to, first);
        if (t->feed_in) set_pace(t->feed_in, t->drop->lead, t->drop->left_to);
    }
    if (t->read_ahead) start_read_ahead(t, followed ? first + t->block_n : first + t->per_block);
}

// The bytes of record r, loaded.
char* record_ptr(Table* t, long r) {
    load_block(t, r);
    return t->block.data() + size_t(r - t->block_first) * t->hdr.record_length;
}

void require_writable(const Table* t) {
    if (!t->writable) fail_fatal("Table opened read-only " + t->path);
}

void write_header_counts(Table* t) {
    unsigned char head[8];
    head[0] = t->hdr.version;
    put_update_date(head + 1);
    put_le32(head + 4, uint32_t(t->count));
    if (int err = tio_try_write_at(t->fd, head, sizeof head, 0)) fail_write(t, err);
    t->hdr.record_count = uint32_t(t->count);
}

// A table opened for writing holds nothing past its committed records but
// the end mark: anything else there (whole or torn records of an append that
// was never committed, a record written over the end mark) is cut off and the
// end mark written again. A file that holds fewer records than its count (a
// truncated file) gets the count of the whole records present. A file that
// ends right after its records, without an end mark, is left as it is.
void repair_on_open(Table* t, int64_t size) {
    long present = long((size - t->hdr.header_length) / t->hdr.record_length);
    const bool short_file = present < long(t->hdr.record_count);
    if (short_file) t->hdr.record_count = uint32_t(present);
    t->count = long(t->hdr.record_count);
    const int64_t end = committed_end(t);
    const char eof = 0x1A;
    if (!short_file && size == end) return;
    if (!short_file && size == end + 1) {
        char last = 0;
        tio_read_at(t->fd, &last, 1, end, t->path);
        if (last == eof) return;
    }
    tio_truncate(t->fd, end, t->path);
    tio_write_at(t->fd, &eof, 1, end, t->path);
    if (short_file) write_header_counts(t);
}

Table* open_table(const std::string& path, bool writable) {
    int fd = writable ? tio_open_rw(path) : tio_open_read(path);
    int64_t size = tio_size(fd, path);
    TableHeader hdr;
    std::string problem = read_table_header(fd, size, path, hdr);
    if (!problem.empty()) {
        tio_close(fd);
        fail_fatal("Not a table file " + path);
    }
    TableOwner t(new Table);
    t->fd = fd;
    t->path = path;
    t->writable = writable;
    t->hdr = std::move(hdr);
    long present = long((size - t->hdr.header_length) / t->hdr.record_length);
    t->count = std::min(present, long(t->hdr.record_count));
    if (writable) repair_on_open(t.get(), size);
    t->per_block = std::max<long>(1, long(TABLE_BLOCK_BYTES / t->hdr.record_length));
    t->fill_limit = t->per_block;
    t->block.resize(size_t(t->per_block) * t->hdr.record_length + TABLE_BLOCK_SLACK);
    t->recno = 1;
    g_open.push_back(t.get());
    return t.release();
}

int field_or_fail(const Table* t, std::string_view name) {
    int i = tbl_field_index(t, name);
    if (i < 0) fail_fatal("Field not found " + std::string(name) + " in " + t->path);
    return i;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}
}  // namespace

void tbl_create(const std::string& path, const std::vector<FieldDef>& fields) {
    std::string bytes = build_table_header(fields);
    bytes.push_back(0x1A);
    int fd = tio_create(path);
    tio_write(fd, bytes.data(), bytes.size(), path);
    tio_close(fd);
}

Table* tbl_open(const std::string& path) { return open_table(path, true); }
Table* tbl_open_read(const std::string& path) { return open_table(path, false); }

int tbl_read_fields(const std::string& path, std::vector<FieldDef>& fields) {
    int fd = tio_try_open_read(path);
    if (fd < 0) return errno;
    TableHeader hdr;
    std::string problem = read_table_header(fd, tio_size(fd, path), path, hdr);
    tio_close(fd);
    if (!problem.empty()) return -1;
    fields = std::move(hdr.fields);
    return 0;
}

namespace {
// sync: a durable table's records and then its count are synced to disk.
void commit(Table* t, bool sync) {
    flush_block(t);
    if (!t->changed) {
        if (t->reserved) tio_truncate(t->fd, tio_size(t->fd, t->path), t->path);  // room given back
        t->reserved = false;
        return;
    }
    int64_t end = record_offset(t, t->count + 1);
    const char eof = 0x1A;
    int err = tio_try_write_at(t->fd, &eof, 1, end);
    // Cutting to the size also gives back reserved room past the end.
    if (err == 0 && (t->reserved || tio_size(t->fd, t->path) > end + 1))
        err = tio_try_truncate(t->fd, end + 1);
    // Records first, then the count that makes them part of the table.
    if (err == 0 && sync) err = tio_try_sync(t->fd);
    if (err != 0) fail_write(t, err);
    t->reserved = false;
    write_header_counts(t);
    if (sync)
        if (int e = tio_try_sync(t->fd)) fail_write(t, e);
    t->changed = false;
}
}  // namespace

void tbl_commit(Table* t) { commit(t, t->durable); }
void tbl_checkpoint(Table* t) { commit(t, false); }

void tbl_close(Table* t) {
    if (!t) return;
    if (t->writable) tbl_commit(t);  // a failure leaves the table open, its appends undone
    auto it = std::find(g_open.begin(), g_open.end(), t);
    if (it != g_open.end()) g_open.erase(it);
    TableOwner owned(t);
}

void tbl_close_unsaved(Table* t) {
    auto it = std::find(g_open.begin(), g_open.end(), t);
    if (it != g_open.end()) g_open.erase(it);
    TableOwner owned(t);
}

void tbl_close_all() {
    for (Table* t : g_open)
        if (!t->held) ask_helpers_to_stop(t);
    // A held table stays open for its owner, which closes it in its own order.
    std::vector<Table*> held;
    while (!g_open.empty()) {
        Table* t = g_open.back();
        if (t->held) {
            held.push_back(t);
            g_open.pop_back();
        } else {
            tbl_close(t);
        }
    }
    g_open.assign(held.rbegin(), held.rend());
}

void tbl_drop_all() {
    // Owners forget their held tables before the tables go.
    for (Table* t : std::vector<Table*>(g_open))
        if (t->on_drop) t->on_drop(t);
    for (Table* t : g_open) {  // no thread of the module reads or writes from here on
        stop_writer(t);
        stop_reader(t);
    }
    for (Table* t : g_open) {
        if (t->writable && t->changed) undo_uncommitted(t);
        drop_end(t);
        tio_close(t->fd);
        delete t;
    }
    g_open.clear();
}

void tbl_hold(Table* t, void (*on_drop)(Table*)) {
    t->held = true;
    t->on_drop = on_drop;
}

void tbl_set_durable(Table* t) { t->durable = true; }

int tbl_field_count(const Table* t) { return int(t->hdr.fields.size()); }
const FieldDef& tbl_field(const Table* t, int index) { return t->hdr.fields.at(size_t(index)); }
int tbl_field_index(const Table* t, std::string_view name) {
    for (size_t i = 0; i < t->hdr.fields.size(); ++i)
        if (same_name(t->hdr.fields[i].name, name)) return int(i);
    return -1;
}
const std::string& tbl_path(const Table* t) { return t->path; }
int tbl_record_length(const Table* t) { return int(t->hdr.record_length); }

long tbl_count(const Table* t) {
    if (t->feed_in) adopt_feed_end(const_cast<Table*>(t));
    return t->count;
}
long tbl_recno(const Table* t) { return t->recno; }
bool tbl_eof(const Table* ct) {
    Table* t = const_cast<Table*>(ct);  // a followed table learns how far its filling got
    if (t->feed_in && t->recno <= t->count && t->recno > t->feed_known) {
        bool failed = false;
        t->feed_known = wait_feed(t->feed_in, t->recno, failed);
        if (failed) fail_feed(t);
        adopt_feed_end(t);
    }
    return t->recno > t->count;
}
bool tbl_bof(const Table* t) { return t->bof; }

void tbl_goto(Table* t, long recno) {
    t->bof = false;
    t->recno = (recno >= 1 && recno <= t->count) ? recno : t->count + 1;
}
void tbl_top(Table* t) { tbl_goto(t, 1); }
void tbl_bottom(Table* t) { tbl_goto(t, t->count); }
void tbl_next(Table* t) {
    t->bof = false;
    if (t->recno <= t->count) ++t->recno;
}
void tbl_skip(Table* t, long n) {
    if (n <= 0) return;
    t->bof = false;
    if (t->recno > t->count) return;
    const long target = t->recno + n;
    // A followed table learns first whether the records stepped over are
    // there: its number of records may not be known yet.
    if (t->feed_in && target - 1 > t->feed_known) {
        bool failed = false;  // reported by the read that needs the records
        t->feed_known = std::max(t->feed_known, wait_feed(t->feed_in, target - 1, failed));
        adopt_feed_end(t);
    }
    t->recno = std::min(target, t->count + 1);
}
void tbl_prev(Table* t) {
    t->bof = t->recno <= 1;
    if (!t->bof) --t->recno;  // from the end: the last record
}

char* tbl_append_open(Table* t) {
    require_writable(t);
    if (char* rec = append_open_in_block(t)) return rec;
    long r = t->count + 1;
    if (t->write_behind) {
        // Streamed: every record before it is written or handed to the
        // writer; the next block starts with the new record.
        const bool handed = t->block_dirty;
        flush_block_behind(t);
        t->block_first = r;
        t->block_n = 0;
        if (handed) t->fill_limit = std::min(t->per_block, t->fill_limit * 2);
        return append_open_in_block(t);
    }
    // Bring in the block the new record belongs to (its earlier records).
    long first = ((r - 1) / t->per_block) * t->per_block + 1;
    flush_block(t);
    long n = r - first;
    if (n > 0) {
        wait_writes(t);
        tio_read_at(t->fd, t->block.data(), size_t(n) * t->hdr.record_length,
                    record_offset(t, first), t->path);
    }
    t->block_first = first;
    t->block_n = n;
    return append_open_in_block(t);
}

void tbl_append_done(Table* t) { append_done_in_block(t); }

void tbl_write_records(Table* t, const char* records, long n) {
    require_writable(t);
    if (n <= 0) return;
    flush_block(t);  // records appended one at a time go first, and are written
    const long first = t->count + 1;
    keep_pace(t->feed_out, first + n - 1);
    if (int err = tio_try_write_at(t->fd, records, size_t(n) * t->hdr.record_length,
                                   record_offset(t, first)))
        fail_write(t, err);
    t->count += n;
    t->changed = true;
    t->recno = t->count;
    t->bof = false;
    t->block_first = 0;  // the loaded buffer holds none of the records
    t->block_n = 0;
    if (t->feed_out) announce(t->feed_out, t->count);
}

void tbl_stream_appends(Table* t) {
    require_writable(t);
    if (t->write_behind) return;
    flush_block(t);
    t->block_first = 0;
    t->block_n = 0;
    t->per_block = std::max<long>(1, long(STREAM_BLOCK_BYTES / t->hdr.record_length));
    t->fill_limit =
        std::clamp<long>(long(STREAM_FIRST_BLOCK_BYTES / t->hdr.record_length), 1, t->per_block);
    t->block.resize(size_t(t->per_block) * t->hdr.record_length + TABLE_BLOCK_SLACK);
    t->write_behind = true;
}

void tbl_drop_written(Table* t) {
    tbl_stream_appends(t);
    t->drop_written = true;
}

void tbl_hand_over_appends(Table* t) {
    if (t->write_behind) flush_block_behind(t);
}

void tbl_stream_reads(Table* t) {
    if (t->writable || t->read_ahead) return;  // only where no write can come between
    t->block_first = 0;
    t->block_n = 0;
    t->per_block = std::max<long>(1, long(STREAM_BLOCK_BYTES / t->hdr.record_length));
    t->fill_limit = t->per_block;
    t->block.resize(size_t(t->per_block) * t->hdr.record_length + TABLE_BLOCK_SLACK);
    t->read_ahead = true;
}

void tbl_drop_behind(Table* t, DropTest read_again, size_t lead_bytes) {
    if (!t->read_ahead || t->drop) return;
    if (t->block_first != 0 || t->recno != 1)
        fail_fatal("Table read before it gives back its records " + t->path);
    t->per_block = std::max<long>(1, long(DROP_READ_BLOCK_BYTES / t->hdr.record_length));
    t->fill_limit = t->per_block;
    t->block.resize(size_t(t->per_block) * t->hdr.record_length + TABLE_BLOCK_SLACK);
    auto d = std::make_unique<DropState>();
    d->fd = tio_try_open_rw(t->path);  // when it cannot, nothing is given back
    d->read_again = read_again;
    d->records_at = t->hdr.header_length;
    d->record_length = t->hdr.record_length;
    d->width = size_t(t->hdr.fields[0].width);
    d->lead = std::max(1L, long(lead_bytes / t->hdr.record_length));
    if (t->feed_in) set_pace(t->feed_in, d->lead, 1);
    t->drop = d.release();
}

void tbl_feed_unpace(TableFeed* feed) {
    std::lock_guard<std::mutex> hold(feed->lock);
    feed->lead = 0;
    feed->unpaced = true;
    feed->changed.notify_all();
}

void tbl_random_reads(Table* t) {
    if (t->writable || t->read_ahead) return;
    t->block_first = 0;
    t->block_n = 0;
    t->per_block = std::max<long>(1, long(RANDOM_BLOCK_BYTES / t->hdr.record_length));
    t->fill_limit = t->per_block;
}

void tbl_reserve(Table* t, long records) {
    if (!t->writable || records <= 0) return;
    tio_reserve(t->fd, record_offset(t, t->count + 1), int64_t(records) * t->hdr.record_length);
    t->reserved = true;
}

void tbl_append_raw(Table* t, std::string_view fields) {
    char* rec = tbl_append_open(t);
    // A blank record's empty view may hold no pointer at all, which memcpy
    // must not be given even for no bytes.
    if (!fields.empty())
        std::memcpy(rec, fields.data(), std::min(fields.size(), size_t(t->hdr.record_length) - 1));
    tbl_append_done(t);
}

void tbl_append_blank(Table* t) { tbl_append_raw(t, {}); }

namespace {
// tbl_view past the end or outside the loaded block.
[[gnu::noinline]] std::string_view view_slow(Table* t, int index) {
    const FieldDef& f = tbl_field(t, index);
    if (tbl_eof(t)) {
        static const std::string blanks(65535, ' ');
        return std::string_view(blanks).substr(0, size_t(f.width));
    }
    const char* rec = record_ptr(t, t->recno);
    return std::string_view(rec + t->hdr.offsets[size_t(index)], size_t(f.width));
}
}  // namespace

std::string_view tbl_view(Table* t, int index) {
    tbl_field(t, index);  // checks the index
    // Reading on through the loaded block needs no call.
    std::string_view v = field_in_block(t, index);
    return v.data() ? v : view_slow(t, index);
}

std::string tbl_get(Table* t, int index) { return std::string(tbl_view(t, index)); }
std::string tbl_get(Table* t, std::string_view name) { return tbl_get(t, field_or_fail(t, name)); }

bool tbl_deleted(Table* t) {
    if (tbl_eof(t)) return false;
    return record_ptr(t, t->recno)[0] == '*';
}

void tbl_put(Table* t, int index, std::string_view value) {
    require_writable(t);
    if (tbl_eof(t)) fail_fatal("No current record in " + t->path);
    const FieldDef& f = tbl_field(t, index);
    char* dst = record_ptr(t, t->recno) + t->hdr.offsets[size_t(index)];
    size_t k = std::min(value.size(), size_t(f.width));
    std::memcpy(dst, value.data(), k);
    std::memset(dst + k, ' ', size_t(f.width) - k);
    t->block_dirty = true;
    t->changed = true;
}

void tbl_put(Table* t, std::string_view name, std::string_view value) {
    tbl_put(t, field_or_fail(t, name), value);
}

void tbl_feed_from(Table* filling, TableFeed* feed) { filling->feed_out = feed; }

void tbl_feed_end(Table* filling, const std::string& failure) {
    TableFeed* feed = filling->feed_out;
    if (!feed) return;
    if (failure.empty()) flush_block(filling);  // the last records, announced
    {
        std::lock_guard<std::mutex> hold(feed->lock);
        feed->ended = true;
        feed->final_count = feed->written;
        feed->failure = failure;
    }
    feed->changed.notify_all();
    filling->feed_out = nullptr;  // nothing more to announce
}

void tbl_follow(Table* reading, TableFeed* feed, long expected) {
    if (reading->writable) fail_fatal("Table opened for writing " + reading->path);
    reading->feed_in = feed;
    // A number not known is taken as more records than any file holds;
    // the end of the filling then gives the true one (adopt_feed_end).
    reading->count = expected < 0 ? std::numeric_limits<long>::max() / 2 : expected;
    reading->block_first = 0;
    reading->block_n = 0;
}

bool tbl_has_record(Table* t, long r) {
    if (r < 1) return false;
    if (t->feed_in && r > t->feed_known && r <= t->count) {
        bool failed = false;
        t->feed_known = std::max(t->feed_known, wait_feed(t->feed_in, r, failed));
        if (failed) fail_feed(t);
        adopt_feed_end(t);
    }
    return r <= t->count;
}
