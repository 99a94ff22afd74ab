// One line of a GEDCOM file as the record loops see it: its level number,
// the cross-reference of a record line ("@I1@"), its tag and its value.
// A line may stand indented by blanks or tabs; its value loses the blanks
// that fill the work table's 60 characters.
#pragma once
#include <cstddef>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct GedLine {
    int level = -1;         // -1: the line has no level number
    std::string_view xref;  // "@N1@" of "0 @N1@ NOTE ...", else empty
    std::string_view tag;
    std::string_view value;  // after the tag and one blank, trailing blanks removed
};

// The text without its trailing blanks and tabs. The work table fills its
// lines with blanks: they are stepped over 16 at a time from the end.
// Inline, as it runs on every line taken apart.
inline std::string_view trim_fill_right(std::string_view s) {
    size_t n = s.size();
#if defined(__SSE2__)
    const __m128i blanks = _mm_set1_epi8(' ');
    for (; n >= 16; n -= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + n - 16));
        const unsigned others = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))) & 0xFFFFu;
        if (others != 0) {
            n -= size_t(__builtin_clz(others)) - 16;  // the blanks after the highest other byte
            if (s[n - 1] != '\t') return s.substr(0, n);
            break;  // a tab there: it and the fill before it go byte by byte
        }
    }
#endif
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
    return s.substr(0, n);
}

// Any line the usual forms below do not fit.
GedLine parse_other_ged_line(std::string_view line);

inline GedLine parse_ged_line(std::string_view line) {
    // The usual line, "1 NAME value": one digit, no cross-reference, a tag
    // of four letters (or three: "1 SEX M"), taken at its places.
    const char* p = line.data();
    const size_t n = line.size();
    if (n > 5 && p[0] >= '0' && p[0] <= '9' && p[1] == ' ' && p[2] != ' ' && p[2] != '@' &&
        p[3] != ' ' && p[4] != ' ') {
        const size_t tag = n > 6 && p[5] != ' ' && p[6] == ' ' ? 4 : p[5] == ' ' ? 3 : 0;
        if (tag != 0) {
            GedLine g;
            g.level = p[0] - '0';
            g.tag = std::string_view(p + 2, tag);
            g.value = trim_fill_right(std::string_view(p + 3 + tag, n - 3 - tag));
            return g;
        }
    }
    return parse_other_ged_line(line);
}

// Where the byte `c` first stands in `s` from `from` on (npos when nowhere),
// 16 bytes at a time: inline, as the texts are short and the library's
// search costs more to call than to run on them.
inline size_t find_char(std::string_view s, char c, size_t from = 0) {
    size_t i = from;
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi8(c);
    for (; i + 16 <= s.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        if (const int hit = _mm_movemask_epi8(_mm_cmpeq_epi8(v, want)))
            return i + size_t(__builtin_ctz(unsigned(hit)));
    }
#endif
    for (; i < s.size(); ++i)
        if (s[i] == c) return i;
    return std::string_view::npos;
}

// The line with its leading blanks and tabs removed.
inline std::string_view unindented(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return line.substr(i);
}

// A line that begins a record: its first character is "0" (the rule of the
// death-index layout), or it is an indented level-0 line.
inline bool is_record_line(std::string_view line) {
    if (line.empty()) return false;
    if (line[0] == '0') return true;
    if (line[0] != ' ' && line[0] != '\t') return false;
    std::string_view rest = unindented(line);
    return rest.size() >= 2 && rest[0] == '0' && rest[1] == ' ';
}

// A record line whose columns 3-6 (after any indent) read "TRLR".
inline bool is_trailer_line(std::string_view line) {
    std::string_view rest = unindented(line);
    return rest.size() >= 6 && rest.substr(2, 4) == "TRLR";
}

// The tag of a record line ("INDI" of "0 @I1@ INDI"; empty for an empty line).
std::string_view record_tag(std::string_view line);

// A record line of an INDI record.
inline bool is_indi_record(std::string_view line) {
    // "0 @I1@ INDI", the usual form, is looked at directly.
    if (line.size() > 3 && line[0] == '0' && line[1] == ' ' && line[2] == '@') {
        const size_t close = line.find('@', 3);
        if (close != std::string_view::npos && line.substr(close + 1, 5) == " INDI" &&
            (close + 6 == line.size() || line[close + 6] == ' '))
            return true;
    }
    return record_tag(line) == "INDI";
}

// A value that is a pointer to a record: "@" + name + "@" and nothing else.
bool is_pointer(std::string_view value);
