#include "engine/gedline.h"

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
    // The same with a tag of three letters ("1 SEX M", "1 SSN ...").
    if (line.size() > 5 && is_digit(line[0]) && line[1] == ' ' && line[5] == ' ' &&
        line[2] != ' ' && line[2] != '@' && line[3] != ' ' && line[4] != ' ') {
        g.level = line[0] - '0';
        g.tag = line.substr(2, 3);
        g.value = trim_fill_right(line.substr(6));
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

bool is_pointer(std::string_view value) {
    if (value.size() < 3 || value.front() != '@' || value.back() != '@') return false;
    for (size_t i = 1; i + 1 < value.size(); ++i)
        if (value[i] == ' ' || value[i] == '@') return false;
    return true;
}
