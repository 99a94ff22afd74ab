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

GedLine parse_ged_line(std::string_view line);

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
