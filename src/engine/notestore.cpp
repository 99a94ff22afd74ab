#include "engine/notestore.h"

#include <algorithm>
#include <cstdint>
#include <deque>

#include "core/run_tables.h"
#include "engine/gedline.h"
#include "engine/workcursor.h"
#include "platform/table.h"
#include "platform/table_reader.h"

namespace {

struct NoteStore {
    Table* ahead = nullptr;  // read on from where the last note was found
    TableReader ahead_lines;
    bool ahead_done = false;
    long other_at = 0;           // the last record line read ahead that may not begin a note record
    Table* looked_up = nullptr;  // reads the records the index points to
    // Hash of the cross-reference in the high half, record number in the low.
    // In pieces rather than one array: it grows without a copy of what it
    // holds, which would double the memory of a large index for a moment.
    std::deque<uint64_t> index;
};

NoteStore g_store;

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

// The text lines of the note record whose line, taken apart in `first`, is
// at the reader's cursor; the cursor ends on the next record line.
void take_note(TableReader& t, const GedLine& first, TextLines& out) {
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
bool find_ahead(std::string_view xref, TextLines& out) {
    if (!g_store.ahead) {
        g_store.ahead = open_work_reader();
        tbl_stream_reads(g_store.ahead);
        tbl_top(g_store.ahead);
        g_store.ahead_lines = tbl_reader(g_store.ahead);
    }
    TableReader& t = g_store.ahead_lines;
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

// Every note record of the work table, by the hash of its cross-reference.
void make_index() {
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
    std::sort(g_store.index.begin(), g_store.index.end());
    g_store.index.shrink_to_fit();
    g_store.looked_up = open_work_reader();
    tbl_random_reads(g_store.looked_up);
}

bool find_in_index(std::string_view xref, TextLines& out) {
    const uint64_t h = uint64_t(xref_hash(xref)) << 32;
    auto it = std::lower_bound(g_store.index.begin(), g_store.index.end(), h);
    for (; it != g_store.index.end() && (*it & 0xFFFFFFFF00000000ull) == h; ++it) {
        tbl_goto(g_store.looked_up, long(*it & 0xFFFFFFFFull));
        TableReader t = tbl_reader(g_store.looked_up);
        const GedLine first = parse_ged_line(reader_view(t));
        if (first.xref != xref) continue;  // another with that hash
        take_note(t, first, out);
        return true;
    }
    return false;
}

}  // namespace

bool note_record_lines(std::string_view xref, TextLines& out, bool may_open) {
    if (!g_store.ahead_done) {
        if (!g_store.ahead && !may_open) return false;
        if (find_ahead(xref, out)) return true;
        g_store.ahead_done = true;
    }
    if (!g_store.looked_up) {
        if (!may_open) return false;
        // The reader ahead has read to the end: every note record is indexed.
        tbl_close(g_store.ahead);
        g_store.ahead = nullptr;
        make_index();
    }
    find_in_index(xref, out);
    return true;
}

long note_records_seen_to(long recno) {
    if (!g_store.ahead || recno <= g_store.other_at) return recno;
    return std::max(recno, reader_recno(g_store.ahead_lines));
}

void note_records_end() {
    if (g_store.ahead) tbl_close(g_store.ahead);
    if (g_store.looked_up) tbl_close(g_store.looked_up);
    note_records_forget();
}

void note_records_forget() { g_store = NoteStore{}; }
