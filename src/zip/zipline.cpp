#include "zip/zipline.h"

#include <algorithm>
#include <cctype>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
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

// Characters 3-6 read the tag, letters in any case.
bool tag_is(std::string_view line, const char* tag) {
    line = unindented(line);
    if (line.size() < 6) return false;
    for (int i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(line[2 + i])) != tag[i]) return false;
    return true;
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
}  // namespace

bool is_zip_line(std::string_view line) {
    // Only places where 'Z' stands before 'i' are compared: the locality
    // lines are in capitals.
    const char* p = line.data();
    const size_t n = line.size();
    constexpr std::string_view MARK = "Zip Code:";
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 17 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(
            _mm_cmpeq_epi8(v, _mm_set1_epi8('Z')), _mm_cmpeq_epi8(w, _mm_set1_epi8('i')))));
        for (; mask != 0; mask &= mask - 1) {
            const size_t at = i + size_t(__builtin_ctz(mask));
            if (line.substr(at).starts_with(MARK)) return true;
        }
    }
#endif
    return line.substr(i).find(MARK) != std::string_view::npos;
}

std::string zip_of_line(std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::string(ZIP_WIDTH, ' ');
    return field(line, colon + 2, ZIP_WIDTH);
}

bool is_cont_line(std::string_view line) { return tag_is(line, "CONT"); }

bool is_conc_line(std::string_view line) { return tag_is(line, "CONC"); }

bool is_locality_line(std::string_view line) {
    if (!is_cont_line(line)) return false;
    for (std::string_view marker :
         {"Death Residence", "Death Benefit", "Zip Code:", "The state listed"})
        if (line.find(marker) != std::string_view::npos) return false;
    return true;
}

std::string desc_of_line(std::string_view line) { return field(text_of(line), 0, DESC_WIDTH); }

void copy_desc(std::string_view line, char* out) { copy_field(text_of(line), 0, DESC_WIDTH, out); }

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
