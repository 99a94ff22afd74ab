#include "engine/notes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/state.h"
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

void reset_list(std::vector<std::string>& list, size_t& used) {
    if (list.size() < MIN_ENTRIES) list.resize(MIN_ENTRIES, ONE_BLANK);
    for (size_t i = 0; i < used && i < list.size(); ++i) list[i].assign(1, ' ');
    used = 0;
}

// Entry i (from 0) of a list, growing it when a person has more localities
// than it holds.
std::string& entry_at(std::vector<std::string>& list, size_t i, size_t& used) {
    if (i >= list.size()) list.resize(i + 1, ONE_BLANK);
    if (i + 1 > used) used = i + 1;
    return list[i];
}

// The zip of a zip line: columns 18-22 and two blanks.
void set_zip(std::string& zip, std::string_view line) {
    zip.assign(columns(line, 18, 5));
    zip.resize(5, ' ');
    zip.append("  ");
}

void scan_split(NoteCount count) {
    reset_list(G.NOTEA, g_used_a);
    reset_list(G.NOTEB, g_used_b);
    size_t cur_a = 0, cur_b = 0;
    entry_at(G.NOTEA, 0, g_used_a).assign(37, ' ');
    entry_at(G.NOTEB, 0, g_used_b).assign(37, ' ');
    G.CURRTYPE = " ";
    G.CURRZIP = " ";
    while (!WORKEOF()) {
        std::string_view line = WORKLINE();
        if (NOTESEND(line)) break;
        const bool residence = G.CURRTYPE == "R";
        std::vector<std::string>& list = residence ? G.NOTEA : G.NOTEB;
        size_t& cur = residence ? cur_a : cur_b;
        size_t& used = residence ? g_used_a : g_used_b;
        switch (NOTEKIND(line)) {
            case NoteKind::Residence: G.CURRTYPE = "R"; break;
            case NoteKind::Benefit: G.CURRTYPE = "B"; break;
            case NoteKind::Zip:
                set_zip(G.CURRZIP, line);
                entry_at(list, cur, used) = G.CURRZIP;
                break;
            case NoteKind::Skip: WORKSKIP(1); break;
            case NoteKind::Locality:
                entry_at(list, cur, used).assign(G.CURRZIP).append(columns(line, 8, 30));
                ++cur;
                entry_at(list, cur, used).assign(12, ' ');
                if (count == NoteCount::Localities) ++G.NAMECTR;
                break;
        }
        if (count == NoteCount::Lines) ++G.NAMECTR;
        WORKSKIP(1);
    }
}

void scan_marked(NoteCount count, bool wide_blanks) {
    reset_list(G.NOTEA, g_used_a);
    size_t cur = 0;
    std::string mark = wide_blanks ? "    " : " ";
    G.CURRZIP = wide_blanks ? "     " : " ";
    G.RZIP1 = "     ";
    G.BZIP1 = "     ";
    while (!WORKEOF()) {
        std::string_view line = WORKLINE();
        if (NOTESEND(line)) break;
        switch (NOTEKIND(line)) {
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
            case NoteKind::Skip: WORKSKIP(1); break;
            case NoteKind::Locality:
                entry_at(G.NOTEA, cur, g_used_a) += columns(line, 8, 40);
                ++cur;
                entry_at(G.NOTEA, cur, g_used_a).assign(mark).append(G.CURRZIP);
                break;
        }
        if (count == NoteCount::Lines) ++G.NAMECTR;
        WORKSKIP(1);
    }
    entry_at(G.NOTEA, cur, g_used_a).assign(11, ' ');
}

// The first letters of the note markers: "Death Residence", "Death
// Benefit", "Zip Code:" and "The state listed".
bool is_marker_start(char c) { return c == 'D' || c == 'Z' || c == 'T'; }

#if defined(__SSE2__)
// One bit per byte of the 16 bytes at p that is the first letter of a marker.
unsigned marker_starts16(const char* p) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('D')), _mm_cmpeq_epi8(v, _mm_set1_epi8('Z'))),
                               _mm_cmpeq_epi8(v, _mm_set1_epi8('T')));
    return unsigned(_mm_movemask_epi8(hit));
}
#endif

// The markers found in a line so far.
struct MarkerScan {
    std::string_view line;
    bool benefit = false, zip = false, skip = false;

    // Tests for the markers at one place; true for a residence marker.
    bool test_at(size_t at) {
        std::string_view rest = line.substr(at);
        switch (rest[0]) {
            case 'D':
                if (!rest.starts_with("Death ")) return false;
                if (rest.substr(6).starts_with("Residence")) return true;
                benefit = benefit || rest.substr(6).starts_with("Benefit");
                return false;
            case 'Z': zip = zip || rest.starts_with("Zip Code:"); return false;
            default: skip = skip || rest.starts_with("The state listed"); return false;
        }
    }

    // Tests the places of the set bits of `places`, bit 0 standing for `at`.
    bool test_places(unsigned places, size_t at) {
        for (; places != 0; places &= places - 1) {
            if (test_at(at + size_t(__builtin_ctz(places)))) return true;
        }
        return false;
    }

    NoteKind kind() const {
        if (benefit) return NoteKind::Benefit;
        if (zip) return NoteKind::Zip;
        if (skip) return NoteKind::Skip;
        return NoteKind::Locality;
    }
};

}  // namespace

NoteKind NOTEKIND(std::string_view line) {
    // The markers are tested only where their first letter stands (see
    // MarkerScan); a residence marker decides at once, the others are ranked
    // at the end.
    MarkerScan scan{line};
    size_t at = 0;
#if defined(__SSE2__)
    const char* p = line.data();
    for (; at + 16 <= line.size(); at += 16) {
        if (scan.test_places(marker_starts16(p + at), at)) return NoteKind::Residence;
    }
    if (at < line.size() && line.size() >= 16) {
        // The last bytes as one more 16-byte group ending at the line's end;
        // the places already tested are dropped from it.
        size_t last = line.size() - 16;
        return scan.test_places(marker_starts16(p + last) >> (at - last), at) ? NoteKind::Residence : scan.kind();
    }
#endif
    for (; at < line.size(); ++at) {
        if (is_marker_start(line[at]) && scan.test_at(at)) return NoteKind::Residence;
    }
    return scan.kind();
}

bool NOTESEND(std::string_view line) {
    return (!line.empty() && line[0] == '0') || columns(line, 3, 4) == "TRLR";
}

void SCANNOTES(NoteStyle style, NoteCount count, bool wide_blanks) {
    if (style == NoteStyle::Split) scan_split(count);
    else scan_marked(count, wide_blanks);
    if (count != NoteCount::None && G.NAMECTR > 4) G.NAMECTR -= 2;
}

const std::string& NOTEENTRY(const std::vector<std::string>& list, size_t n) {
    return n >= 1 && n <= list.size() ? list[n - 1] : ONE_BLANK;
}

bool ISBLANK(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }
