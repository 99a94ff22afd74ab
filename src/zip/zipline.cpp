#include "zip/zipline.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr std::string_view ZIP_MARK = "Zip Code:";
constexpr size_t WORK_LINE_WIDTH = 60;  // LINER

// Characters from..from+width-1 (0-based) of the line, blank-padded to width.
void copy_field(std::string_view line, size_t from, size_t width, char* out) {
    size_t n = from < line.size() ? line.substr(from, width).copy(out, width) : 0;
    std::fill(out + n, out + width, ' ');
}

std::string field(std::string_view line, size_t from, size_t width) {
    std::string out(width, ' ');
    copy_field(line, from, width, out.data());
    return out;
}

// The line without the blanks or tabs of an indent.
std::string_view unindented(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return line.substr(i);
}

std::string_view trim_right(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// The text of a CONT or CONC line: from character 8 on.
std::string_view text_of(std::string_view line) {
    line = unindented(line);
    return line.size() > 7 ? line.substr(7) : std::string_view();
}

#if defined(__SSE2__)
// Bit i: p[i] == c, for the 16 bytes at p.
unsigned positions16(const char* p, __m128i cs) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cs)));
}
#endif

// Bit i: p[i] == c, for a text of at most 64 characters.
uint64_t positions_of(const char* p, size_t n, char c) {
    uint64_t m = 0;
    size_t i = 0;
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i cs = _mm_set1_epi8(c);
        for (; i + 16 <= n; i += 16) m |= uint64_t(positions16(p + i, cs)) << i;
        // The last bytes, in a group of 16 that overlaps the one before.
        if (i < n) m |= uint64_t(positions16(p + n - 16, cs) >> (i + 16 - n)) << i;
        return m;
    }
#endif
    for (; i < n; ++i) m |= uint64_t(p[i] == c) << i;
    return m;
}

// Calls test(at), in order, for each position `at` of the text that holds
// c, until a call returns true; true when one did.
template <class Test>
bool each_position_of(std::string_view text, char c, Test test) {
    for (size_t from = 0; from < text.size(); from += 64) {
        const size_t n = std::min(text.size() - from, size_t(64));
        for (uint64_t m = positions_of(text.data() + from, n, c); m != 0; m &= m - 1)
            if (test(from + size_t(__builtin_ctzll(m)))) return true;
    }
    return false;
}

// The text holds c somewhere.
bool holds(std::string_view text, char c) {
#if defined(__SSE2__)
    const size_t n = text.size();
    if (n >= 16) {
        // All groups of 16 compared before one test.
        const char* p = text.data();
        const __m128i cs = _mm_set1_epi8(c);
        auto equal = [&](size_t from) {
            return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from)), cs);
        };
        __m128i any = equal(n - 16);  // the last group may overlap the one before
        for (size_t i = 0; i + 16 < n; i += 16) any = _mm_or_si128(any, equal(i));
        return _mm_movemask_epi8(any) != 0;
    }
#endif
    return text.find(c) != std::string_view::npos;
}

// The mark of a line with a "Z" at `at`, or ZipMark::None.
ZipMark mark_at(std::string_view line, size_t at) {
    const std::string_view rest = line.substr(at);
    if (rest.starts_with(ZIP_MARK)) return ZipMark::Whole;
    // The first characters of the marker, and nothing but blanks after them.
    size_t k = 1;
    while (k < rest.size() && k < ZIP_MARK.size() && rest[k] == ZIP_MARK[k]) ++k;
    return is_blank(rest.substr(k)) ? ZipMark::Begun : ZipMark::None;
}
}  // namespace

ZipMark zip_mark(std::string_view line) {
    // A line that ends in the marker's first characters has nothing after
    // them, so the first "Z" that gives a mark decides.
    ZipMark found = ZipMark::None;
    each_position_of(line, 'Z', [&](size_t at) {
        found = mark_at(line, at);
        return found != ZipMark::None;
    });
    return found;
}

bool is_zip_line(std::string_view line) { return zip_mark(line) == ZipMark::Whole; }

namespace {
// find_zip_mark for lines of W characters (W known to the compiler).
template <size_t W>
long find_zip_mark_in(const char* first, size_t stride, long n, ZipMark& mark) {
    const char* line = first;
    for (long k = 0; k < n; ++k, line += stride)
        // Most lines hold no "Z" at all.
        if (holds(std::string_view(line, W), 'Z') &&
            (mark = zip_mark(std::string_view(line, W))) != ZipMark::None)
            return k;
    return n;
}
}  // namespace

long find_zip_mark(const char* first, size_t stride, size_t width, long n, ZipMark& mark) {
    mark = ZipMark::None;
    if (width == WORK_LINE_WIDTH) return find_zip_mark_in<WORK_LINE_WIDTH>(first, stride, n, mark);
    const char* line = first;
    for (long k = 0; k < n; ++k, line += stride)
        if ((mark = zip_mark(std::string_view(line, width))) != ZipMark::None) return k;
    return n;
}

std::string zip_of_line(std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::string(ZIP_WIDTH, ' ');
    return field(line, colon + 2, ZIP_WIDTH);
}

bool line_tag_is_slow(std::string_view line, const char* tag) {
    line = unindented(line);
    if (line.size() < 6) return false;
    for (int i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(line[2 + i])) != tag[i]) return false;
    return true;
}

bool has_note_marker(std::string_view text) {
    // Each marker holds a small "e": most localities are written in capitals
    // and are passed on that one test.
    if (!holds(text, 'e')) return false;
    for (std::string_view marker :
         {"Death Residence", "Death Benefit", "Zip Code:", "The state listed"})
        if (text.find(marker) != std::string_view::npos) return true;
    return false;
}

bool is_locality_line(std::string_view line) {
    return is_cont_line(line) && !has_note_marker(line);
}

std::string desc_of_line(std::string_view line) { return field(text_of(line), 0, DESC_WIDTH); }

void copy_desc(std::string_view line, char* out) {
    if (line.size() >= 7 + DESC_WIDTH && line[0] != ' ' && line[0] != '\t')
        std::memcpy(out, line.data() + 7, DESC_WIDTH);  // the usual work-table line
    else copy_field(text_of(line), 0, DESC_WIDTH, out);
}

void join_desc(std::string_view conc_line, char* out) {
    const size_t used = trim_right(std::string_view(out, DESC_WIDTH)).size();
    const std::string_view text = trim_right(text_of(conc_line));
    const size_t n = std::min(text.size(), size_t(DESC_WIDTH) - used);
    std::copy_n(text.data(), n, out + used);
}

void join_line(std::string& text, std::string_view conc_line) {
    text.resize(trim_right(text).size());
    text.append(trim_right(text_of(conc_line)));
}

bool is_blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}
