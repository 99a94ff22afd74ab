#include "engine/notestore.h"

#include <algorithm>
#include <cstdint>
#include <deque>

#include "core/run_tables.h"
#include "engine/gedline.h"
#include "engine/workcursor.h"
#include "platform/source_lines.h"
#include "platform/table.h"
#include "platform/table_reader.h"

namespace {

// The note records are read from the source file itself wherever it can be
// read so (core/run_tables.h: open_source_lines), else from the work table:
// one of each pair of readers below is used.
struct NoteStore {
    SourceLines* ahead_source = nullptr;  // read on from where the last note was found
    Table* ahead = nullptr;
    TableReader ahead_lines;
    bool ahead_open = false;
    bool ahead_done = false;
    long other_at = 0;  // the last record line read ahead that may not begin a note record
    // Read at the records the index points to.
    SourceLines* looked_up_source = nullptr;
    Table* looked_up = nullptr;
    bool indexed = false;
    // Hash of the cross-reference in the high bits; below it the record
    // number (work table) or the place of the record's line (source file:
    // place_bits bits, the hash's highest bits above them). In pieces
    // rather than one array: it grows without a copy of what it holds,
    // which would double the memory of a large index for a moment.
    std::deque<uint64_t> index;
    int place_bits = 32;
};

NoteStore g_store;

// The most lines note_records_seen_to lets a reader step over at once: a
// reader of the work table far ahead of the record loop lets the load run
// ahead of the loop, and the lines in between would fill the page cache
// before the loop gives them back.
constexpr long NOTE_STEP_MOST = 1L << 16;

uint32_t xref_hash(std::string_view xref) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (char c : xref) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

bool is_note_record(const GedLine& g) {
    return g.level == 0 && !g.xref.empty() && (g.tag == "NOTE" || g.tag == "SNOTE");
}

// True when the record line begins the note record `xref` (a pointer, with
// no blank in it); the line taken apart is left in `g`.
bool begins_note(std::string_view line, std::string_view xref, GedLine& g) {
    // "0 @N1@ NOTE", the usual form: a record of another cross-reference is
    // told by its bytes at once, without taking the line apart.
    if (line.size() > 2 && line[0] == '0' && line[1] == ' ' && line[2] == '@') {
        const size_t after = 2 + xref.size();
        if (line.size() < after || line.compare(2, xref.size(), xref) != 0) return false;
        if (after < line.size() && line[after] != ' ') return false;
    }
    g = parse_ged_line(line);
    return is_note_record(g) && g.xref == xref;
}

// A record line in the usual form of a note record: "0 @N1@ NOTE" or
// "0 @N1@ SNOTE", the tag followed by a blank or nothing.
bool plain_note_record(std::string_view line) {
    if (line.size() < 4 || line[0] != '0' || line[1] != ' ' || line[2] != '@') return false;
    const size_t blank = find_char(line, ' ', 3);
    if (blank == std::string_view::npos || line[blank - 1] != '@') return false;
    const std::string_view tag = line.substr(blank + 1);
    for (std::string_view want : {std::string_view("NOTE"), std::string_view("SNOTE")})
        if (tag.starts_with(want) && (tag.size() == want.size() || tag[want.size()] == ' '))
            return true;
    return false;
}

// The source file's records read as the work table's are.
std::string_view reader_view(SourceLines& r) { return source_lines_view(r); }
bool reader_eof(SourceLines& r) { return source_lines_eof(r); }
long reader_recno(const SourceLines& r) { return r.recno; }
void reader_step_prefetch(SourceLines& r) { source_lines_step(r); }

// The text lines of the note record whose line, taken apart in `first`, is
// at the reader's cursor; the cursor ends on the next record line.
template <class Reader>
void take_note(Reader& t, const GedLine& first, TextLines& out) {
    out.add().assign(first.value);
    for (reader_step_prefetch(t); !reader_eof(t); reader_step_prefetch(t)) {
        std::string_view line = reader_view(t);
        if (is_record_line(line)) break;
        GedLine g = parse_ged_line(line);
        if (g.level != 1) continue;  // the note's own structures (SOUR, CHAN, ...)
        if (g.tag == "CONT") out.add().assign(g.value);
        else if (g.tag == "CONC") out.lines[out.n - 1].append(g.value);
    }
}

// Reads on from where the last search ended; true when the note was met.
template <class Reader>
bool find_ahead_in(Reader& t, std::string_view xref, TextLines& out) {
    while (!reader_eof(t)) {
        std::string_view line = reader_view(t);
        if (is_record_line(line)) {
            GedLine first;
            if (begins_note(line, xref, first)) {
                take_note(t, first, out);
                return true;
            }
            if (!plain_note_record(line)) g_store.other_at = reader_recno(t);
        }
        reader_step_prefetch(t);
    }
    return false;
}

bool find_ahead(std::string_view xref, TextLines& out) {
    if (!g_store.ahead_open) {
        g_store.ahead_open = true;
        g_store.ahead_source = open_source_lines(false);
        if (!g_store.ahead_source) {
            g_store.ahead = open_work_reader();
            tbl_stream_reads(g_store.ahead);
            tbl_top(g_store.ahead);
            g_store.ahead_lines = tbl_reader(g_store.ahead);
        }
    }
    if (g_store.ahead_source) return find_ahead_in(*g_store.ahead_source, xref, out);
    return find_ahead_in(g_store.ahead_lines, xref, out);
}

// Every note record of the work table, by the hash of its cross-reference.
void index_work_table() {
    Table* t = open_work_reader();
    tbl_stream_reads(t);
    tbl_top(t);
    for (TableReader r = tbl_reader(t); !reader_eof(r); reader_skip(r)) {
        std::string_view line = reader_view(r);
        if (!is_record_line(line)) continue;
        GedLine g = parse_ged_line(line);
        if (is_note_record(g))
            g_store.index.push_back(uint64_t(xref_hash(g.xref)) << 32 | uint64_t(reader_recno(r)));
    }
    tbl_close(t);
    g_store.place_bits = 32;
    g_store.looked_up = open_work_reader();
    tbl_random_reads(g_store.looked_up);
}

// The hash bits of an index entry above `place_bits` bits of place.
uint64_t hash_key(std::string_view xref, int place_bits) {
    const int hash_bits = std::min(32, 64 - place_bits);
    return uint64_t(xref_hash(xref) >> (32 - hash_bits)) << place_bits;
}

// Every note record of the source file, by the hash of its cross-reference
// and the place of its line. A file grown since it was opened past what
// its places' bits hold is indexed again with more.
void index_source(SourceLines* r) {
    for (bool whole = false; !whole;) {
        g_store.index.clear();
        const int bits = source_lines_place_bits(*r);
        const uint64_t most = ~uint64_t(0) >> (64 - bits);
        whole = true;
        for (; !source_lines_eof(*r); source_lines_step(*r)) {
            std::string_view line = source_lines_view(*r);
            if (!is_record_line(line)) continue;
            GedLine g = parse_ged_line(line);
            if (!is_note_record(g)) continue;
            const uint64_t place = source_lines_place(*r);
            if (place > most) {
                whole = false;
                break;
            }
            g_store.index.push_back(hash_key(g.xref, bits) | place);
        }
        g_store.place_bits = bits;
        source_lines_close(r);
        if (!whole) r = open_source_lines(true);
    }
    g_store.looked_up_source = open_source_lines(false);
}

void make_index() {
    if (SourceLines* r = open_source_lines(true)) index_source(r);
    else index_work_table();
    std::sort(g_store.index.begin(), g_store.index.end());
    g_store.index.shrink_to_fit();
    g_store.indexed = true;
}

// The note at the reader's cursor when its record is `xref` (and not
// another with the same hash).
template <class Reader>
bool take_note_named(Reader& r, std::string_view xref, TextLines& out) {
    const GedLine first = parse_ged_line(reader_view(r));
    if (first.xref != xref) return false;
    take_note(r, first, out);
    return true;
}

bool find_in_index(std::string_view xref, TextLines& out) {
    const int bits = g_store.place_bits;
    const uint64_t h = hash_key(xref, bits);
    const uint64_t places = ~uint64_t(0) >> (64 - bits);
    auto it = std::lower_bound(g_store.index.begin(), g_store.index.end(), h);
    for (; it != g_store.index.end() && (*it & ~places) == h; ++it) {
        if (SourceLines* r = g_store.looked_up_source) {
            source_lines_seek(*r, *it & places);
            if (!source_lines_eof(*r) && take_note_named(*r, xref, out)) return true;
            continue;
        }
        tbl_goto(g_store.looked_up, long(*it & places));
        TableReader t = tbl_reader(g_store.looked_up);
        if (take_note_named(t, xref, out)) return true;
    }
    return false;
}

void close_ahead() {
    if (g_store.ahead) tbl_close(g_store.ahead);
    source_lines_close(g_store.ahead_source);
    g_store.ahead = nullptr;
    g_store.ahead_source = nullptr;
}

}  // namespace

bool note_record_lines(std::string_view xref, TextLines& out, bool may_open) {
    if (!g_store.ahead_done) {
        if (!g_store.ahead_open && !may_open) return false;
        if (find_ahead(xref, out)) return true;
        g_store.ahead_done = true;
    }
    if (!g_store.indexed) {
        if (!may_open) return false;
        // The reader ahead has read to the end: every note record is indexed.
        close_ahead();
        make_index();
    }
    find_in_index(xref, out);
    return true;
}

long note_records_seen_to(long recno) {
    if (recno <= g_store.other_at) return recno;
    long seen = recno;
    if (g_store.ahead_source) seen = reader_recno(*g_store.ahead_source);
    else if (g_store.ahead) seen = reader_recno(g_store.ahead_lines);
    return std::clamp(seen, recno, recno + NOTE_STEP_MOST);
}

void note_records_end() {
    close_ahead();
    if (g_store.looked_up) tbl_close(g_store.looked_up);
    g_store.looked_up = nullptr;
    note_records_forget();
}

void note_records_forget() {
    // The source readers are no tables: they are closed here in any case.
    source_lines_close(g_store.ahead_source);
    source_lines_close(g_store.looked_up_source);
    g_store = NoteStore{};
}
