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

bool is_cont_line(std::string_view line) {
    if (line.size() < 6) return false;
    static const char cont[] = "CONT";
    for (int i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(line[2 + i])) != cont[i]) return false;
    return true;
}

std::string desc_of_line(std::string_view line) { return field(line, 7, DESC_WIDTH); }

void copy_desc(std::string_view line, char* out) { copy_field(line, 7, DESC_WIDTH, out); }

bool is_blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}
