#include "engine/tagahead.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/run_tables.h"
#include "engine/gedline.h"
#include "engine/notestore.h"
#include "platform/failure.h"
#include "platform/table.h"
#include "platform/table_reader.h"
#include "platform/worker.h"

namespace {

// A batch holds this many persons at the most, so that two batches of
// values stay a few megabytes; and it ends after this many lines, so that
// a long stretch of other records comes to the loop in pieces too.
constexpr size_t BATCH_PERSONS = 4096;
constexpr long BATCH_LINES = 1L << 18;

// One block read ahead: its first record, where it ends, and where its
// values stand in its batch's text (pieces `piece` on: the seven person
// values, then one piece per note line).
struct Slot {
    long first = 0;
    long end = 0;
    uint32_t piece = 0;
    uint32_t notes = 0;
};
constexpr uint32_t VALUE_PIECES = 7;

// Records that are not persons, one after another: the record line `from`
// and every line up to `to` (the next INDI record line, the trailer, or
// where the batch ended).
struct Span {
    long from = 0;
    long to = 0;
};

// What one walk of the helper gave; the slots keep their room from one
// batch to the next.
struct Batch {
    long to = 0;  // the walk stopped at this record: what lies before it is known
    std::vector<Slot> slots;
    size_t next = 0;  // the first slot the loop has not passed
    // The values of the slots, one piece after another in one text: written
    // and read in order, and moved from one core to the other as a whole,
    // rather than one string at a time. cuts[k] is where piece k ends.
    std::string text;
    std::vector<uint32_t> cuts;
    std::vector<Span> spans;
    size_t next_span = 0;
    // The walk stopped before the block at `to`, which it could not read
    // without opening a table: the loop reads that block itself.
    bool stopped = false;
    std::string failure;  // the failure that stopped the walk at `to`

    void put(std::string_view piece) {
        text.append(piece);
        cuts.push_back(uint32_t(text.size()));
    }
    std::string_view piece(uint32_t k) const {
        const uint32_t from = k == 0 ? 0 : cuts[k - 1];
        return std::string_view(text).substr(from, cuts[k] - from);
    }
    void add(long first, long end, const TagValues& v) {
        slots.push_back({first, end, uint32_t(cuts.size()), uint32_t(v.note_texts.n)});
        for (const std::string* value :
             {&v.lname, &v.fname, &v.bdate, &v.bplac, &v.ddate, &v.dplac, &v.ss})
            put(*value);
        for (size_t i = 0; i < v.note_texts.n; ++i) put(v.note_texts[i]);
    }
    // The values of slot s, as views into the text.
    TagValueViews values(const Slot& s, TextViews& note_texts) const {
        note_texts.clear();
        for (uint32_t k = 0; k < s.notes; ++k)
            note_texts.push_back(piece(s.piece + VALUE_PIECES + k));
        return {piece(s.piece),     piece(s.piece + 1), piece(s.piece + 2), piece(s.piece + 3),
                piece(s.piece + 4), piece(s.piece + 5), piece(s.piece + 6)};
    }
    // Asks for the text of slot i to be brought into the cache, ahead of
    // its use: the helper wrote it on another core.
    void prefetch(size_t i) const {
        if (i >= slots.size()) return;
        const Slot& s = slots[i];
        const uint32_t from = s.piece == 0 ? 0 : cuts[s.piece - 1];
        const uint32_t until = cuts[s.piece + VALUE_PIECES + s.notes - 1];
        for (uint32_t at = from; at < until; at += 64) __builtin_prefetch(text.data() + at);
        __builtin_prefetch(&cuts[s.piece]);
    }
};

struct Ahead {
    Worker worker;
    Table* table = nullptr;  // the helper's reader of the work table
    TableReader lines;
    long start = 0;           // where the walk begins (before the first batch)
    bool positioned = false;  // the reader stands where the walk goes on
    bool in_person = false;   // the walk is inside an INDI record
    bool walked_all = false;  // it came to the trailer, the end, or a failure
    size_t batch_persons = 0;
    TagReading reading;
    TagValues values;  // the helper's, for one block at a time
    Batch batches[2];
    int cur = 0;           // the batch the loop takes from; the helper fills the other
    bool pending = false;  // the other one is handed to the helper and not yet taken
    std::atomic<bool> stop{false};
};

size_t g_batch_persons = BATCH_PERSONS;
bool g_allowed = false;
// Only the program's thread touches these.
Ahead* g_ahead = nullptr;
TagAheadCounts g_counts;

// The helper's reading of one block, whose first line is at the reader: the
// layout test as the loop makes it (read_block_head), then the block's
// lines by their tags. The reader ends on the next record line. False when
// the block needs a table opened for its notes.
bool read_block(Ahead& a, Batch& b, long first, long& walked) {
    TableReader& r = a.lines;
    char head[BlockHead::MAX_LINES][LINE_WIDTH];
    size_t width[BlockHead::MAX_LINES];
    size_t held = 0;
    bool layout = true;
    while (layout && held < BlockHead::MAX_LINES) {
        if (reader_eof(r)) {
            layout = false;
            break;
        }
        std::string_view line = reader_view(r);
        if (is_record_line(line)) {
            layout = false;
            break;
        }
        width[held] = std::min(line.size(), sizeof head[held]);
        std::memcpy(head[held], line.data(), width[held]);
        layout = fits_layout(held, line);
        ++held;
        reader_step_prefetch(r);
    }
    walked += long(held);
    if (layout) {  // read by position in the loop: its lines are passed over
        for (; !reader_eof(r) && !is_record_line(reader_view(r)); reader_step_prefetch(r)) ++walked;
        return true;
    }
    TagReading& t = a.reading;
    tags_begin(t);
    for (size_t i = 0; i < held; ++i) tags_take(t, std::string_view(head[i], width[i]), false);
    for (; !reader_eof(r) && !is_record_line(reader_view(r)); reader_step_prefetch(r)) {
        tags_take(t, reader_view(r), false);
        ++walked;
    }
    if (t.tables_wanted) return false;
    tags_end(t, a.values);
    b.add(first, reader_recno(r), a.values);
    return true;
}

// The helper's job: walks on from where the last batch ended into `b`.
void walk(Ahead& a, Batch& b) {
    b.next = b.next_span = 0;
    b.slots.clear();
    b.text.clear();
    b.cuts.clear();
    b.spans.clear();
    b.stopped = false;
    b.failure.clear();
    fail_on_helper_thread();
    long at = a.start;
    try {
        TableReader& r = a.lines;
        if (!a.positioned) {
            tbl_top(a.table);
            if (a.start > 1) tbl_skip(a.table, a.start - 1);
            r = tbl_reader(a.table);
            a.positioned = true;
        }
        size_t persons = 0;
        long walked = 0;
        bool in_span = false;
        for (;;) {
            at = reader_recno(r);
            if (a.stop.load(std::memory_order_relaxed)) break;
            if (reader_eof(r)) {
                a.walked_all = true;
                break;
            }
            std::string_view line = reader_view(r);
            if (is_record_line(line)) {
                if (persons >= a.batch_persons || walked >= BATCH_LINES) break;
                if (is_trailer_line(line)) {
                    a.walked_all = true;
                    break;
                }
                a.in_person = is_indi_record(line);
                if (a.in_person && in_span) {
                    b.spans.back().to = at;
                    in_span = false;
                } else if (!a.in_person && !in_span) {
                    b.spans.push_back({at, 0});
                    in_span = true;
                }
                reader_step_prefetch(r);
                ++walked;
                continue;
            }
            if (!a.in_person) {
                // Note records that the note store has read already (they
                // usually follow all the persons) are passed at once.
                // The lines passed count toward the batch's, so that the
                // helper does not run far ahead of the loop through them.
                const long seen_to = note_records_seen_to(at);
                if (seen_to > at) reader_skip(r, seen_to - at);
                else reader_step_prefetch(r);
                walked += std::max(1L, seen_to - at);
                continue;
            }
            ++persons;
            if (!read_block(a, b, at, walked)) {
                b.stopped = true;
                break;
            }
        }
        if (in_span) b.spans.back().to = at;
        b.to = at;
    } catch (const HelperFailure& f) {
        // Kept for the loop, which reports it when it comes to this record.
        b.failure = f.text.empty() ? std::string("Read error") : f.text;
        b.to = at;
        a.walked_all = true;
    }
}

void hand(Ahead& a) {
    a.pending = true;
    worker_hand(a.worker);
}

// Stops the helper's thread; its table is left to whoever closes them all.
void stop_thread(Ahead& a) {
    a.stop = true;
    worker_stop(a.worker);
}

// Allows no more reading ahead, and hands over the helper, its thread
// stopped (nothing when none runs).
std::unique_ptr<Ahead> take_stopped() {
    g_allowed = false;
    std::unique_ptr<Ahead> a(g_ahead);
    g_ahead = nullptr;
    if (a) stop_thread(*a);
    return a;
}

void abandon() { take_stopped(); }

void start(long cursor) {
    static bool hooked = false;
    if (!hooked) {
        // Before the run's tables are dropped (that hook was set earlier, so
        // it runs later).
        at_program_end(abandon);
        hooked = true;
    }
    auto a = std::make_unique<Ahead>();
    a->table = open_work_follower();
    tbl_stream_reads(a->table);
    a->start = cursor;
    a->batch_persons = g_batch_persons;
    a->batches[a->cur].to = cursor;
    Ahead* raw = a.get();
    worker_start(raw->worker, [raw] { walk(*raw, raw->batches[raw->cur ^ 1]); });
    g_ahead = a.release();
    hand(*raw);
}

// The loop has come to record `recno`: the batches it has passed are given
// back to the helper, which fills the next while the loop takes from this.
void advance(Ahead& a, long recno) {
    while (recno >= a.batches[a.cur].to && a.pending) {
        worker_wait(a.worker);
        a.pending = false;
        a.cur ^= 1;
        if (!a.batches[a.cur].failure.empty()) g_counts.failure_kept = true;
        if (!a.walked_all && !a.batches[a.cur].stopped) hand(a);
    }
}

// A failure the helper kept, reported where it arose: the error routine
// ends the program.
[[noreturn]] void report(const std::string& failure) {
    const std::string text = failure;
    abandon();
    fail_fatal(text);
}

}  // namespace

void tag_ahead_begin() {
    abandon();  // of a loop that did not end (the program ended in a test)
    g_allowed = g_batch_persons > 0;
    g_counts = {};
}

bool tag_ahead_take(long first, long& end, TagValueViews& values, TextViews& note_texts) {
    if (!g_ahead) return false;
    Ahead& a = *g_ahead;
    advance(a, first);
    Batch& b = a.batches[a.cur];
    if (first >= b.to) {
        if (!b.failure.empty()) report(b.failure);
        return false;
    }
    const size_t n = b.slots.size();
    while (b.next < n && b.slots[b.next].first < first) ++b.next;
    if (b.next == n || b.slots[b.next].first != first) return false;
    const Slot& s = b.slots[b.next++];
    b.prefetch(b.next + 1);
    end = s.end;
    values = b.values(s, note_texts);
    ++g_counts.taken;
    return true;
}

void tag_ahead_pause() {
    if (g_allowed) ++g_counts.read_here;
    if (g_ahead && g_ahead->pending) worker_wait(g_ahead->worker);
}

void tag_ahead_resume(long cursor) {
    if (!g_allowed) return;
    if (!g_ahead) return start(cursor);
    Ahead& a = *g_ahead;
    if (!a.pending && !a.walked_all) hand(a);
}

long tag_ahead_skip_to(long recno) {
    if (!g_ahead) return note_records_seen_to(recno);
    Ahead& a = *g_ahead;
    advance(a, recno);
    Batch& b = a.batches[a.cur];
    if (recno >= b.to) {
        if (!b.failure.empty()) report(b.failure);
        // The helper is idle: the note store may be asked.
        return a.pending ? recno : note_records_seen_to(recno);
    }
    while (b.next_span < b.spans.size() && b.spans[b.next_span].to <= recno) ++b.next_span;
    if (b.next_span < b.spans.size() && b.spans[b.next_span].from < recno)
        return b.spans[b.next_span].to;
    return recno;
}

void tag_ahead_end() {
    std::unique_ptr<Ahead> a = take_stopped();
    if (!a) return;
    // A failure in a batch the loop did not come to (it ended before).
    std::string failure = a->batches[a->cur].failure;
    if (failure.empty() && a->pending) failure = a->batches[a->cur ^ 1].failure;
    tbl_close(a->table);
    a.reset();
    if (!failure.empty()) fail_fatal(failure);
}

void tag_ahead_abandon() { abandon(); }

void tag_ahead_set_batch(size_t persons) { g_batch_persons = persons; }

TagAheadCounts tag_ahead_counts() { return g_counts; }
