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

// Highest entry index each list has used since its last scan, so that a
// scan clears only those it leaves behind.
size_t g_used_a = MIN_ENTRIES;
size_t g_used_b = MIN_ENTRIES;

std::string_view columns(std::string_view line, size_t first, size_t count) {
    if (first - 1 >= line.size()) return {};
    return line.substr(first - 1, count);
}

// A level-0 line or the trailer ends a person's note lines.
inline bool notes_end(std::string_view line) {
    if (line.size() >= 6) return line[0] == '0' || std::memcmp(line.data() + 2, "TRLR", 4) == 0;
    return (!line.empty() && line[0] == '0') || columns(line, 3, 4) == "TRLR";
}

// A short text built up in place (an entry, a zip, a mark); a text longer
// than its room (a run of zip lines adds to one entry without end) goes on
// in a string.
struct ShortText {
    static constexpr size_t ROOM = 128;
    char room[ROOM];
    size_t n = 0;
    std::string longer;
    bool is_long = false;

    void set(std::string_view text) {
        n = 0;
        is_long = false;
        add(text);
    }
    void add(std::string_view text) {
        if (!is_long && n + text.size() <= ROOM) [[likely]] {
            copy_text(room + n, text.data(), text.size());
            n += text.size();
            return;
        }
        add_longer(text);
    }
    // Out of line, so that the usual add above stays small enough to be
    // put in place wherever it is called.
    [[gnu::noinline]] void add_longer(std::string_view text) {
        if (!is_long) longer.assign(room, n);
        is_long = true;
        longer.append(text);
    }
    std::string_view view() const {
        return is_long ? std::string_view(longer) : std::string_view(room, n);
    }
    void put_into(std::string& entry) const {
        const std::string_view v = view();
        set_text(entry, v.data(), v.size());
    }
};

// One list filled by a scan: the entries before `cur` are done, entry `cur`
// is the one being made. The list is only written to when an entry is done
// and at the end, and only the entries the last scan used are cleared.
struct ListFill {
    std::vector<std::string>& list;
    size_t& used;
    size_t cur = 0;

    ListFill(std::vector<std::string>& l, size_t& u) : list(l), used(u) {
        if (list.size() < MIN_ENTRIES) list.resize(MIN_ENTRIES, ONE_BLANK);
    }
    // The entry being made is done; the next one is begun.
    void done(std::string_view text) { set_text(next(), text.data(), text.size()); }
    // The entry being made, of n characters, to be written; the next one is begun.
    char* done(size_t n) {
        std::string& entry = next();
        if (entry.size() != n) entry.resize(n);
        return entry.data();
    }
    std::string& next() {
        if (cur >= list.size()) grow(cur);
        return list[cur++];
    }
    // The last entry, then the entries of the last scan past it back to " ".
    void finish(std::string_view last) {
        if (cur >= list.size()) grow(cur);
        set_text(list[cur], last.data(), last.size());
        for (size_t i = cur + 1; i < used && i < list.size(); ++i) set_text(list[i], " ", 1);
        used = cur + 1;
    }
    [[gnu::noinline]] void grow(size_t i) { list.resize(i + 1, ONE_BLANK); }
};

// The zip of a zip line: columns 18-22 and two blanks.
struct ZipText {
    char text[7] = {' ', ' ', ' ', ' ', ' ', ' ', ' '};
    size_t n = 1;  // " " before the first zip line
    void set(std::string_view line) {
        std::memset(text, ' ', sizeof text);
        const std::string_view digits = columns(line, 18, 5);
        copy_text(text, digits.data(), digits.size());
        n = sizeof text;
    }
    std::string_view view() const { return {text, n}; }
};

void set_zip(ShortText& zip, std::string_view line) {
    ZipText z;
    z.set(line);
    zip.set(z.view());
}

// The lines a scan reads: the work table from its cursor, or lines in memory.
// The work table's lines are taken straight from the reader's window, the
// cursor set once the window is used up or the scan ends. Its lines have
// the work table's width (the program makes the table so).
struct WorkSource {
    const char* at = nullptr;  // the current line, when `left` > 0
    long left = 0;             // lines from the current one, work_stride() apart
    long taken = 0;            // lines stepped over since the cursor was set
    size_t stride = 0;

    WorkSource() { refill(); }
    // At the scan's end: the cursor set after the lines taken. (A scan that
    // an error ends leaves it where it was: the table may be what failed.)
    void done() {
        const long steps = taken;
        taken = 0;
        work_skip(steps);
    }
    void refill() {
        done();
        left = work_lines_in_window();
        stride = work_stride();
        if (left > 0) at = work_line().data();
    }
    bool eof() {
        if (left > 0) return false;
        refill();
        if (left > 0) return false;
        if (work_eof()) return true;
        // A line outside any window: taken by itself.
        at = work_line().data();
        left = 1;
        stride = 0;
        return false;
    }
    std::string_view line() const { return {at, size_t(LINE_WIDTH)}; }
    void skip() {
        if (left == 0 && eof()) return;  // past the end the cursor stays
        if (left > PREFETCH_LINES) work_prefetch(at + PREFETCH_LINES * stride);
        at += stride;
        --left;
        ++taken;
    }
};

// The work table's lines one by one through its cursor, whatever their width.
struct CursorSource {
    bool eof() const { return work_eof(); }
    std::string_view line() const { return work_line(); }
    void skip() const { work_skip(1); }
    void done() const {}
};

struct MemorySource {
    const TextLines& text;
    size_t at = 0;
    bool eof() const { return at >= text.n; }
    std::string_view line() const { return text[at]; }
    void skip() { ++at; }
    void done() const {}
};

// The last entry of a list in the split style: 37 blanks, 12 blanks after
// a locality, or the zip of a zip line after it.
struct SplitLast {
    static constexpr std::string_view BLANKS = "                                     ";
    ZipText zip;
    size_t blanks = 37;  // 0: the zip
    std::string_view view() const { return blanks ? BLANKS.substr(0, blanks) : zip.view(); }
};

template <class Source>
void scan_split(Source& src, NoteCount count) {
    ListFill residence_list(G.NOTEA, g_used_a), benefit_list(G.NOTEB, g_used_b);
    SplitLast last_a, last_b;
    ZipText zip;
    char type = ' ';
    while (!src.eof()) {
        std::string_view line = src.line();
        if (notes_end(line)) break;
        const bool residence = type == 'R';
        switch (note_kind(line)) {
        case NoteKind::Residence: type = 'R'; break;
        case NoteKind::Benefit: type = 'B'; break;
        case NoteKind::Zip: {
            zip.set(line);
            SplitLast& last = residence ? last_a : last_b;
            last.zip = zip;
            last.blanks = 0;
            break;
        }
        case NoteKind::Skip: src.skip(); break;
        case NoteKind::Locality: {
            // The zip it stands under and 30 characters of locality.
            const std::string_view text = columns(line, 8, 30);
            char* entry = (residence ? residence_list : benefit_list).done(zip.n + text.size());
            copy_text(entry, zip.text, zip.n);
            copy_text(entry + zip.n, text.data(), text.size());
            (residence ? last_a : last_b).blanks = 12;
            if (count == NoteCount::Localities) ++G.NAMECTR;
            break;
        }
        }
        if (count == NoteCount::Lines) ++G.NAMECTR;
        src.skip();
    }
    residence_list.finish(last_a.view());
    benefit_list.finish(last_b.view());
    G.CURRTYPE.assign(1, type);
    set_text(G.CURRZIP, zip.text, zip.n);
}

template <class Source>
void scan_marked(Source& src, NoteCount count, bool wide_blanks) {
    ListFill list(G.NOTEA, g_used_a);
    ShortText mark, zip, entry, rzip, bzip;
    mark.set(wide_blanks ? "    " : " ");
    zip.set(wide_blanks ? "     " : " ");
    rzip.set("     ");
    bzip.set("     ");
    entry.set(" ");   // as the last scan left it
    char type = ' ';  // 'R' or 'B' once the mark is "R:  " or "B:  "
    while (!src.eof()) {
        std::string_view line = src.line();
        if (notes_end(line)) break;
        switch (note_kind(line)) {
        case NoteKind::Residence:
            type = 'R';
            mark.set("R:  ");
            entry.set(mark.view());
            break;
        case NoteKind::Benefit:
            type = 'B';
            mark.set("B:  ");
            entry.set(mark.view());
            break;
        case NoteKind::Zip:
            set_zip(zip, line);
            entry.add(zip.view());
            if (type == 'B') bzip.set(zip.view());
            else if (type == 'R') rzip.set(zip.view());
            break;
        case NoteKind::Skip: src.skip(); break;
        case NoteKind::Locality:
            entry.add(columns(line, 8, 40));
            list.done(entry.view());
            entry.set(mark.view());
            entry.add(zip.view());
            break;
        }
        if (count == NoteCount::Lines) ++G.NAMECTR;
        src.skip();
    }
    list.finish("           ");
    zip.put_into(G.CURRZIP);
    rzip.put_into(G.RZIP1);
    bzip.put_into(G.BZIP1);
}

template <class Source>
void scan(Source& src, NoteStyle style, NoteCount count, bool wide_blanks) {
    if (style == NoteStyle::Split) scan_split(src, count);
    else scan_marked(src, count, wide_blanks);
    src.done();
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
    // Only places that hold a marker's first character ('D', 'Z', 'T') are
    // tried: in the lines with small letters (the only ones that can hold
    // a marker) these capitals are rare.
    auto firsts16 = [p](size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('D')),
                                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('Z'))),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('T')));
        return uint64_t(unsigned(_mm_movemask_epi8(hit)));
    };
    if (n >= 16 && n <= 64) {
        // Every marker has a lower-case letter: a line without a byte from
        // 'a' on (most locality lines are in capitals) is a locality.
        const __m128i below_a = _mm_set1_epi8('a' - 1);
        auto lower16 = [p, below_a](size_t at) {
            return _mm_cmpgt_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)),
                                  below_a);
        };
        __m128i any = lower16(n - 16);
        for (size_t at = 0; at + 16 < n; at += 16) any = _mm_or_si128(any, lower16(at));
        if (_mm_movemask_epi8(any) == 0) return NoteKind::Locality;
        // A work line: the first characters of the whole line in one 64-bit
        // mask, from 16-byte pieces of which the last ends at the line's end;
        // their places are tried from the left.
        const size_t last = n - 16;
        uint64_t mask = firsts16(last) << last;
        for (size_t at = 0; at < last; at += 16) mask |= firsts16(at) << at;
        for (; mask != 0; mask &= mask - 1)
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
    if (work_line_width() != size_t(LINE_WIDTH)) {
        CursorSource cursor;
        scan(cursor, style, count, wide_blanks);
        return;
    }
    WorkSource work;
    scan(work, style, count, wide_blanks);
}

void scan_note_lines(const TextLines& lines, NoteStyle style, NoteCount count, bool wide_blanks) {
    MemorySource memory{lines};
    scan(memory, style, count, wide_blanks);
}
