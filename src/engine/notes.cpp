#include "engine/notes.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/state.h"
#include "engine/textcopy.h"
#include "engine/workcursor.h"

namespace {

constexpr size_t MIN_ENTRIES = 50;
const std::string ONE_BLANK = " ";

// Highest entry index each list has used since its last reset, so that a
// reset touches only those.
size_t g_used_a = MIN_ENTRIES;
size_t g_used_b = MIN_ENTRIES;

std::string_view columns(std::string_view line, size_t first, size_t count) {
    if (first - 1 >= line.size()) return {};
    return line.substr(first - 1, count);
}

// A level-0 line or the trailer ends a person's note lines.
inline bool notes_end(std::string_view line) {
    return (!line.empty() && line[0] == '0') || columns(line, 3, 4) == "TRLR";
}

void reset_list(std::vector<std::string>& list, size_t& used) {
    if (list.size() < MIN_ENTRIES) list.resize(MIN_ENTRIES, ONE_BLANK);
    for (size_t i = 0; i < used && i < list.size(); ++i) list[i].assign(1, ' ');
    used = 0;
}

// Entry i (from 0) of a list, growing it when a person has more localities
// than it holds.
[[gnu::noinline]] void grow_list(std::vector<std::string>& list, size_t i) {
    list.resize(i + 1, ONE_BLANK);
}

inline std::string& entry_at(std::vector<std::string>& list, size_t i, size_t& used) {
    if (i >= list.size()) grow_list(list, i);
    if (i + 1 > used) used = i + 1;
    return list[i];
}

// The zip of a zip line: columns 18-22 and two blanks.
void set_zip(std::string& zip, std::string_view line) {
    const std::string_view digits = columns(line, 18, 5);
    zip.assign(7, ' ');  // one write of the blanks, then the columns over them
    copy_text(zip.data(), digits.data(), digits.size());
}

// The lines a scan reads: the work table from its cursor, or lines in memory.
struct WorkSource {
    bool eof() const { return work_eof(); }
    std::string_view line() const { return work_line(); }
    void skip() const { work_skip(1); }
};

struct MemorySource {
    const TextLines& text;
    size_t at = 0;
    bool eof() const { return at >= text.n; }
    std::string_view line() const { return text[at]; }
    void skip() { ++at; }
};

template <class Source>
void scan_split(Source& src, NoteCount count) {
    reset_list(G.NOTEA, g_used_a);
    reset_list(G.NOTEB, g_used_b);
    size_t cur_a = 0, cur_b = 0;
    entry_at(G.NOTEA, 0, g_used_a).assign(37, ' ');
    entry_at(G.NOTEB, 0, g_used_b).assign(37, ' ');
    G.CURRTYPE = " ";
    G.CURRZIP = " ";
    bool residence = false;  // CURRTYPE is "R"
    while (!src.eof()) {
        std::string_view line = src.line();
        if (notes_end(line)) break;
        std::vector<std::string>& list = residence ? G.NOTEA : G.NOTEB;
        size_t& cur = residence ? cur_a : cur_b;
        size_t& used = residence ? g_used_a : g_used_b;
        switch (note_kind(line)) {
        case NoteKind::Residence:
            G.CURRTYPE = "R";
            residence = true;
            break;
        case NoteKind::Benefit:
            G.CURRTYPE = "B";
            residence = false;
            break;
        case NoteKind::Zip:
            set_zip(G.CURRZIP, line);
            entry_at(list, cur, used) = G.CURRZIP;
            break;
        case NoteKind::Skip: src.skip(); break;
        case NoteKind::Locality:
            entry_at(list, cur, used).assign(G.CURRZIP).append(columns(line, 8, 30));
            ++cur;
            entry_at(list, cur, used).assign(12, ' ');
            if (count == NoteCount::Localities) ++G.NAMECTR;
            break;
        }
        if (count == NoteCount::Lines) ++G.NAMECTR;
        src.skip();
    }
}

template <class Source>
void scan_marked(Source& src, NoteCount count, bool wide_blanks) {
    reset_list(G.NOTEA, g_used_a);
    size_t cur = 0;
    std::string mark = wide_blanks ? "    " : " ";
    G.CURRZIP = wide_blanks ? "     " : " ";
    G.RZIP1 = "     ";
    G.BZIP1 = "     ";
    while (!src.eof()) {
        std::string_view line = src.line();
        if (notes_end(line)) break;
        switch (note_kind(line)) {
        case NoteKind::Residence:
            mark = "R:  ";
            entry_at(G.NOTEA, cur, g_used_a) = mark;
            break;
        case NoteKind::Benefit:
            mark = "B:  ";
            entry_at(G.NOTEA, cur, g_used_a) = mark;
            break;
        case NoteKind::Zip:
            set_zip(G.CURRZIP, line);
            entry_at(G.NOTEA, cur, g_used_a) += G.CURRZIP;
            if (mark == "B:  ") G.BZIP1 = G.CURRZIP;
            else if (mark == "R:  ") G.RZIP1 = G.CURRZIP;
            break;
        case NoteKind::Skip: src.skip(); break;
        case NoteKind::Locality:
            entry_at(G.NOTEA, cur, g_used_a) += columns(line, 8, 40);
            ++cur;
            entry_at(G.NOTEA, cur, g_used_a).assign(mark).append(G.CURRZIP);
            break;
        }
        if (count == NoteCount::Lines) ++G.NAMECTR;
        src.skip();
    }
    entry_at(G.NOTEA, cur, g_used_a).assign(11, ' ');
}

template <class Source>
void scan(Source& src, NoteStyle style, NoteCount count, bool wide_blanks) {
    if (style == NoteStyle::Split) scan_split(src, count);
    else scan_marked(src, count, wide_blanks);
    if (count != NoteCount::None && G.NAMECTR > 4) G.NAMECTR -= 2;
}

}  // namespace

NoteKind note_kind(std::string_view line) {
    // One pass over the line: every place where a marker could begin ('D'
    // of "Death ", 'Z' of "Zip Code:", 'T' of "The state listed") is tried;
    // the first test that matches in the order Residence, Benefit, Zip, Skip
    // decides, wherever the markers stand.
    const char* p = line.data();
    const size_t n = line.size();
    bool benefit = false, zip = false, skip = false;
    auto try_at = [&](size_t i) {
        const size_t room = n - i;
        switch (p[i]) {
        case 'D':
            if (room >= 6 && std::memcmp(p + i, "Death ", 6) == 0) {
                std::string_view rest(p + i + 6, room - 6);
                if (rest.starts_with("Residence")) return true;
                if (rest.starts_with("Benefit")) benefit = true;
            }
            break;
        case 'Z': zip = zip || (room >= 9 && std::memcmp(p + i, "Zip Code:", 9) == 0); break;
        case 'T':
            skip = skip || (room >= 16 && std::memcmp(p + i, "The state listed", 16) == 0);
            break;
        default: break;
        }
        return false;
    };
    size_t i = 0;
#if defined(__SSE2__)
    // Only places followed by a marker's second character ('e', 'i', 'h')
    // are tried: these lower-case letters are rare in the upper-case lines.
    auto seconds16 = [p](size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('e')),
                                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('i'))),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('h')));
        return uint64_t(unsigned(_mm_movemask_epi8(hit)));
    };
    if (n >= 16 && n <= 64) {
        // A work line: the second characters of the whole line in one 64-bit
        // mask, from 16-byte pieces of which the last ends at the line's end;
        // the places before them are tried from the left.
        const size_t last = n - 16;
        uint64_t mask = seconds16(last) << last;
        for (size_t at = 0; at < last; at += 16) mask |= seconds16(at) << at;
        for (mask >>= 1; mask != 0; mask &= mask - 1)
            if (try_at(size_t(__builtin_ctzll(mask)))) return NoteKind::Residence;
        i = n;
    }
#endif
    for (; i < n; ++i)
        if (try_at(i)) return NoteKind::Residence;
    if (benefit) return NoteKind::Benefit;
    if (zip) return NoteKind::Zip;
    if (skip) return NoteKind::Skip;
    return NoteKind::Locality;
}

bool is_notes_end(std::string_view line) { return notes_end(line); }

void scan_notes(NoteStyle style, NoteCount count, bool wide_blanks) {
    WorkSource work;
    scan(work, style, count, wide_blanks);
}

void scan_note_lines(const TextLines& lines, NoteStyle style, NoteCount count, bool wide_blanks) {
    MemorySource memory{lines};
    scan(memory, style, count, wide_blanks);
}
