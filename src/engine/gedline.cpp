#include "engine/gedline.h"

#include <cstdint>
#include <cstring>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view skip_blanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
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

GedLine parse_other_ged_line(std::string_view line) {
    GedLine g;
    // A record line "0 @N1@ NOTE value": the cross-reference up to its
    // blank, then one blank and a tag of four letters.
    if (line.size() > 3 && is_digit(line[0]) && line[1] == ' ' && line[2] == '@') {
        if (const size_t blank = find_char(line, ' ', 3); blank != std::string_view::npos) {
            const size_t tag = blank + 1;
            if (tag + 4 < line.size() && line[tag + 4] == ' ' && line[tag] != ' ' &&
                line[tag + 1] != ' ' && line[tag + 2] != ' ' && line[tag + 3] != ' ') {
                g.level = line[0] - '0';
                g.xref = std::string_view(line.data() + 2, tag - 3);
                g.tag = std::string_view(line.data() + tag, 4);
                g.value = trim_fill_right(line.substr(tag + 5));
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
    g.value = trim_fill_right(rest);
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

namespace {

constexpr uint64_t ONES8 = 0x0101010101010101ULL;

// True when one of the eight bytes of `w` is `c`.
inline bool has_byte(uint64_t w, char c) {
    const uint64_t v = w ^ (ONES8 * uint8_t(c));
    return ((v - ONES8) & ~v & (ONES8 << 7)) != 0;
}

inline bool has_blank_or_at(uint64_t w) { return has_byte(w, ' ') || has_byte(w, '@'); }

inline uint64_t load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline uint64_t load4(const char* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

}  // namespace

bool is_pointer(std::string_view value) {
    const size_t n = value.size();
    if (n < 3 || value.front() != '@' || value.back() != '@') return false;
    // No blank and no other "@" between the two: the name is looked at
    // eight bytes at a time, the pieces overlapping where it is not a
    // multiple of eight (a byte seen twice changes nothing).
    const char* p = value.data() + 1;
    const size_t k = n - 2;
    if (k >= 8) {
        for (size_t i = 0; i + 8 < k; i += 8)
            if (has_blank_or_at(load8(p + i))) return false;
        return !has_blank_or_at(load8(p + k - 8));
    }
    if (k >= 4) return !has_blank_or_at(load4(p) | load4(p + k - 4) << 32);
    // One to three bytes: the first, the middle and the last, in a word
    // whose other bytes are letters.
    const uint64_t w = (ONES8 * uint8_t('x')) << 24 | uint64_t(uint8_t(p[0])) |
                       uint64_t(uint8_t(p[k / 2])) << 8 | uint64_t(uint8_t(p[k - 1])) << 16;
    return !has_blank_or_at(w);
}
