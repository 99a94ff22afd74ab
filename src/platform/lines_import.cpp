// The line import into a table: on the calling thread, or on a helper
// thread beside the record loop, where several splitter threads share the
// work of splitting the lines.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/blockbuf.h"
#include "platform/failure.h"
#include "platform/line_splitter.h"
#include "platform/lines.h"
#include "platform/quiet_thread.h"
#include "platform/table.h"
#include "platform/table_feed.h"
#include "platform/table_internal.h"
#include "platform/table_io.h"

namespace {
using namespace line_rules;

constexpr size_t READ_CHUNK = 512 * 1024;
// Bytes read past a chunk's end with its last piece: where its last line
// ends, as a rule, without a read of a whole piece more.
constexpr size_t TAIL_LOOK = 4096;
// Records of disk room asked for at a time during the import, once the
// table has RESERVE_FROM records: a small table costs less without (the
// room left over past its end must be given back).
constexpr long RESERVE_FROM = 1 << 18, RESERVE_MIN = 1 << 16, RESERVE_MAX = 1 << 20;
constexpr int MOST_SPLITTERS = 3;

// Room for the records to come, asked for ahead of the writes in pieces
// that grow with the table: allocating it in big pieces is cheaper than
// block by block.
struct DiskRoom {
    long reserved_to = 0;  // records the file has room for (after tbl_reserve)

    void ahead_of(Table* t, long coming) {
        if (tbl_count(t) < RESERVE_FROM || tbl_count(t) + coming <= reserved_to) return;
        long ahead = std::clamp(tbl_count(t), RESERVE_MIN, RESERVE_MAX);
        tbl_reserve(t, ahead);
        reserved_to = tbl_count(t) + ahead;
    }
};

bool one_short_field(const Table* t) {
    return t->hdr.fields.size() == 1 && t->hdr.record_length <= 65;
}

// Lines into a table, written in place into its new records.
struct TableOut {
    Table* t;
    long added = 0;
    bool short_records = one_short_field(t);

    char* slot() { return append_slot_in_block(t); }
    void slot_done() {
        append_done_in_block(t);
        ++added;
    }
    const char* quick_lines(const char* p, const char* end) {
        return short_records ? line_rules::quick_lines(*this, t->hdr.record_length, p, end) : p;
    }
    char* line() {
        char* rec = append_open_in_block(t);
        return rec ? rec : tbl_append_open(t);
    }
    void keep(size_t) {
        append_done_in_block(t);
        ++added;
    }
};

// The import from an open file on this thread alone, stopping early when
// `stop` is set. Returns the records appended.
long import_serial(Table* t, int fd, const std::string& text_path, const std::atomic<bool>* stop,
                   TextCode code) {
    tbl_stream_appends(t);
    TableOut out{t};
    Splitter<TableOut> s{size_t(tbl_field(t, 0).width), out};
    SourceFeed<TableOut> feed(s, code);
    DiskRoom room;
    BlockBuffer buf;
    buf.resize(READ_CHUNK);
    bool at_end = false;
    while (!s.done && !(stop && stop->load(std::memory_order_relaxed))) {
        size_t n = tio_read(fd, buf.data(), buf.size(), text_path);
        if (n == 0) {
            at_end = true;
            break;
        }
        room.ahead_of(t, long(n) / 2);
        feed(buf.data(), n);
    }
    if (at_end) feed.end();  // what the conversion still holds, and the last line
    else s.finish();
    return out.added;
}

// ---- The import shared among splitter threads ----
//
// The source is cut into chunks of known sizes (the first ones smaller, so
// that the reader gets its first records soon). Each splitter thread (the
// import's own among them) takes the next chunk and reads it itself. A
// chunk's lines are those that begin in it: a line begins after an LF (the
// first chunk's at its first byte), and the chunk's last line runs on to
// its LF past the chunk's end, or to the end of the source. Where no line
// begins in a chunk (no LF in it or in the byte before it), the last line
// of the chunk before runs across it. The chunks' records go into the table
// one chunk after the other, in the order of the source: the splitter whose
// chunk is next (it has the turn) writes its blocks as they fill, the
// others wait for the turn once their two blocks are full. That the writes
// take turns costs little: the file system takes one write of a file at a
// time anyway.

struct SplitSlot {
    BlockBuffer in;  // the piece of the source read last
    long chunk = 0;  // its place among the chunks, from 0
    BlockBuffer out[2];
    long out_n[2] = {0, 0};  // records in each
    int cur = 0;             // the block being filled
    bool has_turn = false;
};

struct SharedImport {
    Table* t = nullptr;
    int fd = -1;
    std::string path;
    const std::atomic<bool>* stop = nullptr;
    TextCode code = TextCode::Bytes;
    size_t width = 0;
    size_t record_length = 0;
    long per_block = 0;
    bool short_records = false;
    int64_t size = 0;  // of the source when the import began
    size_t first_chunk = 1, chunk_most = 1, piece = 1;
    std::atomic<long> next_chunk{0};
    std::atomic<bool> over{false};  // the input ended, or a splitter failed: no more chunks
    DiskRoom room;
    long added = 0;  // by the splitter that has the turn
    std::mutex lock;
    std::condition_variable turn_moved;
    long turn = 0;             // the chunk whose records go into the table next
    bool input_ended = false;  // a Ctrl-Z has ended the input: no later record goes in
    bool failed = false;       // a splitter failed
    std::string failure;

    // Where chunk k begins in the source.
    int64_t chunk_begin(long k) const {
        int64_t at = 0;
        size_t n = first_chunk;
        for (long j = 0; j < k; ++j) {
            if (n >= chunk_most) return at + int64_t(k - j) * int64_t(chunk_most);
            at += int64_t(n);
            n = std::min(n * 2, chunk_most);
        }
        return at;
    }
    bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }
};

// A chunk left without its records going in: the input ended before it
// (it passes the turn on), or another splitter failed (there is no turn).
struct ChunkDropped {
    bool pass_turn;
};

void take_turn(SharedImport& im, SplitSlot& s) {
    if (s.has_turn) return;
    std::unique_lock<std::mutex> hold(im.lock);
    im.turn_moved.wait(hold, [&] { return im.turn == s.chunk || im.failed; });
    if (im.failed) throw ChunkDropped{false};
    s.has_turn = true;
    if (im.input_ended) throw ChunkDropped{true};
}

void pass_turn(SharedImport& im, SplitSlot& s, bool ends_input) {
    {
        std::lock_guard<std::mutex> hold(im.lock);
        im.turn = s.chunk + 1;
        if (ends_input) im.input_ended = true;
    }
    if (ends_input) im.over = true;
    s.has_turn = false;
    im.turn_moved.notify_all();
}

// The slot's filled blocks written into the table, in order (it has the turn).
void hand_on(SharedImport& im, SplitSlot& s) {
    for (int b = 0; b <= s.cur; ++b) {
        const long n = s.out_n[b];
        if (n == 0) continue;
        im.room.ahead_of(im.t, n);
        tbl_write_records(im.t, s.out[b].data(), n);
        im.added += n;
        s.out_n[b] = 0;
    }
    s.cur = 0;
}

// Lines into the blocks of a slot.
struct ChunkOut {
    SharedImport& im;
    SplitSlot& s;

    char* slot() {
        const long n = s.out_n[s.cur];
        return n < im.per_block ? s.out[s.cur].data() + size_t(n) * im.record_length : nullptr;
    }
    void slot_done() { ++s.out_n[s.cur]; }
    const char* quick_lines(const char* p, const char* end) {
        return im.short_records ? line_rules::quick_lines(*this, im.record_length, p, end) : p;
    }
    char* line() {
        char* rec = slot();
        if (!rec) {
            if (s.cur == 0 && !s.has_turn) {
                s.cur = 1;
            } else {
                take_turn(im, s);
                hand_on(im, s);
            }
            rec = slot();
        }
        std::memset(rec, ' ', im.record_length);
        return rec + 1;
    }
    void keep(size_t) { slot_done(); }
};

// The lines of chunk s.chunk split; true when the input ended in them
// (Ctrl-Z, or the import was stopped).
bool split_lines(SharedImport& im, SplitSlot& s) {
    const int64_t begin = im.chunk_begin(s.chunk);
    const int64_t next = im.chunk_begin(s.chunk + 1);
    // The lines end after the first LF from byte next - 1 on; the last
    // chunk's run to the end of the source, however long it has grown.
    const int64_t end_from = next >= im.size ? INT64_MAX : next - 1;
    ChunkOut out{im, s};
    Splitter<ChunkOut> sp{im.width, out};
    SourceFeed<ChunkOut> feed(sp, im.code);
    int64_t at = s.chunk == 0 ? 0 : begin - 1;
    bool started = s.chunk == 0;
    for (;;) {
        if (im.stopped()) return true;
        // Up to the chunk's end and a look past it, or a whole piece more
        // while the last line runs on.
        const size_t look = std::min(TAIL_LOOK, im.piece);
        const size_t want = at < end_from
                                ? size_t(std::min<int64_t>(int64_t(im.piece), end_from - at)) + look
                                : im.piece + look;
        const size_t n = tio_read_upto_at(im.fd, s.in.data(), want, at, im.path);
        if (n == 0) break;  // the end of the source
        const char* p = s.in.data();
        const char* q = p + n;
        if (!started) {
            // The lines begin after the first LF before byte next - 1.
            const int64_t search = std::min<int64_t>(int64_t(n), next - 1 - at);
            const void* lf = search > 0 ? std::memchr(p, LF, size_t(search)) : nullptr;
            if (!lf) {
                if (at + int64_t(n) >= next - 1) return false;  // none begins here
                at += int64_t(n);
                continue;
            }
            p = static_cast<const char*>(lf) + 1;
            started = true;
        }
        if (at + int64_t(n) > end_from) {
            const char* from =
                std::max<const char*>(p, s.in.data() + std::max<int64_t>(0, end_from - at));
            if (const void* lf = std::memchr(from, LF, size_t(q - from))) {
                feed(p, size_t(static_cast<const char*>(lf) + 1 - p));
                return sp.done;
            }
        }
        feed(p, size_t(q - p));
        if (sp.done) return true;
        at += int64_t(n);
    }
    feed.end();
    return sp.done;
}

// A splitter's work: the next chunk while there is one.
void split_chunks(SharedImport& im, SplitSlot& s) {
    fail_on_helper_thread();
    for (;;) {
        if (im.over.load() || im.stopped()) return;
        s.chunk = im.next_chunk.fetch_add(1);
        if (s.chunk > 0 && im.chunk_begin(s.chunk) >= im.size) return;
        try {
            const bool ended = split_lines(im, s);
            take_turn(im, s);
            hand_on(im, s);
            pass_turn(im, s, ended);
        } catch (const ChunkDropped& d) {
            if (d.pass_turn) pass_turn(im, s, true);
        } catch (const HelperFailure& f) {
            {
                std::lock_guard<std::mutex> hold(im.lock);
                if (!im.failed) im.failure = f.text;
                im.failed = true;
            }
            im.over = true;
            im.turn_moved.notify_all();
        }
        s.out_n[0] = s.out_n[1] = 0;
        s.cur = 0;
        s.has_turn = false;
    }
}

// The import from an open file shared among `shape.splitters` threads, the
// calling one among them.
long import_shared(Table* t, int fd, const std::string& text_path, const std::atomic<bool>* stop,
                   TextCode code, const LinesImportShape& shape) {
    tbl_stream_appends(t);
    SharedImport im;
    im.t = t;
    im.fd = fd;
    im.path = text_path;
    im.stop = stop;
    im.code = code;
    im.width = size_t(tbl_field(t, 0).width);
    im.record_length = t->hdr.record_length;
    im.per_block = std::max<long>(1, long(shape.block / im.record_length));
    im.short_records = one_short_field(t);
    im.size = tio_size(fd, text_path);
    im.chunk_most = std::max<size_t>(shape.chunk, 1);
    im.first_chunk = std::clamp<size_t>(shape.first_chunk, 1, im.chunk_most);
    im.piece = std::min(im.chunk_most, READ_CHUNK);
    std::vector<std::unique_ptr<SplitSlot>> slots;
    for (int i = 0; i < shape.splitters; ++i) {
        slots.push_back(std::make_unique<SplitSlot>());
        slots.back()->in.resize(im.piece + std::min(TAIL_LOOK, im.piece));
        for (BlockBuffer& b : slots.back()->out)
            b.resize(size_t(im.per_block) * im.record_length + TABLE_BLOCK_SLACK);
    }
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < slots.size(); ++i)
        helpers.push_back(quiet_thread([&im, s = slots[i].get()] { split_chunks(im, *s); }));
    split_chunks(im, *slots[0]);
    for (std::thread& h : helpers) h.join();
    if (im.failed) fail_fatal(im.failure);
    return im.added;
}

// The import from an open file by the shape given.
long import_from(Table* t, int fd, const std::string& text_path, const std::atomic<bool>* stop,
                 TextCode code, const LinesImportShape& shape) {
    if (shape.splitters <= 1 || text_code_hides_line_ends(code) || !tio_is_regular(fd))
        return import_serial(t, fd, text_path, stop, code);
    return import_shared(t, fd, text_path, stop, code, shape);
}
}  // namespace

LinesImportShape lines_import_shape() {
    LinesImportShape shape;
    // The import's own thread reads; the splitters leave a core or more to
    // the record loop and the table's reader and writer.
    const int cores = int(std::thread::hardware_concurrency());
    shape.splitters = std::clamp(cores - 3, 1, MOST_SPLITTERS);
    return shape;
}

long lines_import(Table* t, const std::string& text_path, TextCode code) {
    int fd = tio_open_read(text_path);
    long added = import_serial(t, fd, text_path, nullptr, code);
    tio_close(fd);
    return added;
}

struct LinesImportBehind {
    Table* table = nullptr;
    int fd = -1;
    std::string path;
    TableFeed* feed = nullptr;
    std::atomic<bool> stop{false};
    long added = 0;
    std::string failure;
    TextCode code = TextCode::Bytes;
    LinesImportShape shape;
    std::thread thread;
};

LinesImportBehind* lines_import_start(Table* t, const std::string& text_path, TableFeed* feed,
                                      TextCode code) {
    return lines_import_start(t, text_path, feed, code, lines_import_shape());
}

LinesImportBehind* lines_import_start(Table* t, const std::string& text_path, TableFeed* feed,
                                      TextCode code, const LinesImportShape& shape) {
    // Held here until its thread runs: the open may end at the error routine.
    auto job = std::make_unique<LinesImportBehind>();
    job->code = code;
    job->shape = shape;
    job->table = t;
    job->fd = tio_open_read(text_path);
    job->path = text_path;
    job->feed = feed;
    tbl_feed_from(t, feed);
    job->thread = quiet_thread([job = job.get()] {
        fail_on_helper_thread();
        try {
            job->added =
                import_from(job->table, job->fd, job->path, &job->stop, job->code, job->shape);
            tbl_feed_end(job->table, "");
        } catch (const HelperFailure& f) {
            job->failure = f.text;
            tbl_feed_end(job->table, f.text);
        }
    });
    return job.release();
}

void lines_import_abandon(LinesImportBehind* owned) {
    std::unique_ptr<LinesImportBehind> job(owned);
    job->stop = true;
    tbl_feed_unpace(job->feed);
    job->thread.join();
    tio_close(job->fd);
}

long lines_import_finish(LinesImportBehind* owned, bool stop) {
    std::unique_ptr<LinesImportBehind> job(owned);
    if (stop) job->stop = true;
    tbl_feed_unpace(job->feed);  // nothing reads on while this waits
    job->thread.join();
    tio_close(job->fd);
    std::string failure = job->failure;
    long added = job->added;
    bool reported = false;
    {
        std::lock_guard<std::mutex> hold(job->feed->lock);
        reported = job->feed->failure_reported;
    }
    job.reset();
    if (!failure.empty() && !reported) fail_fatal(failure);
    return added;
}
