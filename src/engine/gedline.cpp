#include "engine/gedline.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view skip_blanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

std::string_view trim_right(std::string_view s) {
    // The work table's lines are padded with blanks: the last byte that is
    // not a blank is looked for 16 (else 8) bytes at a time from the end.
    size_t n = s.size();
#if defined(__SSE2__)
    const __m128i blanks = _mm_set1_epi8(' ');
    for (; n >= 16; n -= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + n - 16));
        const unsigned others = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))) & 0xFFFFu;
        if (others != 0) {
            n -= size_t(__builtin_clz(others)) - 16;  // the blanks after the highest other byte
            break;
        }
    }
#else
    constexpr uint64_t BLANKS8 = 0x2020202020202020ULL;
    for (uint64_t w; n >= 8; n -= 8) {
        std::memcpy(&w, s.data() + n - 8, 8);
        if (w != BLANKS8) {
            n -= size_t(__builtin_clzll(w ^ BLANKS8)) / 8;  // little-endian: the last byte is high
            break;
        }
    }
#endif
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
    return s.substr(0, n);
}

// The word at the start of s (up to a blank) and what follows it.
std::string_view first_word(std::string_view s, std::string_view& rest) {
    size_t end = 0;
    if (s.size() > 4 && s[4] == ' ' && s[3] != ' ' && s[2] != ' ' && s[1] != ' ' && s[0] != ' ')
        end = 4;  // most tags have four letters
    else
        while (end < s.size() && s[end] != ' ') ++end;
    rest = s.substr(end);
    return s.substr(0, end);
}

}  // namespace

GedLine parse_ged_line(std::string_view line) {
    GedLine g;
    // The usual line, "1 NAME value": one digit, no cross-reference, a tag
    // of four letters, taken at its places.
    if (line.size() > 6 && is_digit(line[0]) && line[1] == ' ' && line[6] == ' ' &&
        line[2] != ' ' && line[2] != '@' && line[3] != ' ' && line[4] != ' ' && line[5] != ' ') {
        g.level = line[0] - '0';
        g.tag = line.substr(2, 4);
        g.value = trim_right(line.substr(7));
        return g;
    }
    // The same with a tag of three letters ("1 SEX M", "1 SSN ...").
    if (line.size() > 5 && is_digit(line[0]) && line[1] == ' ' && line[5] == ' ' &&
        line[2] != ' ' && line[2] != '@' && line[3] != ' ' && line[4] != ' ') {
        g.level = line[0] - '0';
        g.tag = line.substr(2, 3);
        g.value = trim_right(line.substr(6));
        return g;
    }
    // A record line "0 @N1@ NOTE value": the cross-reference up to its
    // blank, then one blank and a tag of four letters.
    if (line.size() > 3 && is_digit(line[0]) && line[1] == ' ' && line[2] == '@') {
        if (const size_t blank = find_char(line, ' ', 3); blank != std::string_view::npos) {
            const size_t tag = blank + 1;
            if (tag + 4 < line.size() && line[tag + 4] == ' ' && line[tag] != ' ' &&
                line[tag + 1] != ' ' && line[tag + 2] != ' ' && line[tag + 3] != ' ') {
                g.level = line[0] - '0';
                g.xref = line.substr(2, tag - 3);
                g.tag = line.substr(tag, 4);
                g.value = trim_right(line.substr(tag + 5));
                return g;
            }
        }
    }
    std::string_view s = unindented(line);
    size_t digits = 0;
    while (digits < s.size() && digits < 2 && is_digit(s[digits])) ++digits;
    if (digits == 0 || (digits < s.size() && s[digits] != ' ')) return g;
    g.level = s[0] - '0';
    if (digits == 2) g.level = g.level * 10 + (s[1] - '0');
    std::string_view rest = skip_blanks(s.substr(digits));
    if (!rest.empty() && rest[0] == '@') {
        g.xref = first_word(rest, rest);
        rest = skip_blanks(rest);
    }
    g.tag = first_word(rest, rest);
    if (!rest.empty()) rest.remove_prefix(1);  // the one blank after the tag
    g.value = trim_right(rest);
    return g;
}

std::string_view record_tag(std::string_view line) {
    // The level, the cross-reference and the tag, without the rest of the
    // line: the record loop asks this of every record line.
    std::string_view rest = unindented(line);
    if (rest.empty()) return {};
    rest = skip_blanks(rest.substr(1));
    if (!rest.empty() && rest[0] == '@') {
        first_word(rest, rest);
        rest = skip_blanks(rest);
    }
    return first_word(rest, rest);
}

bool is_pointer(std::string_view value) {
    if (value.size() < 3 || value.front() != '@' || value.back() != '@') return false;
    for (size_t i = 1; i + 1 < value.size(); ++i)
        if (value[i] == ' ' || value[i] == '@') return false;
    return true;
}
