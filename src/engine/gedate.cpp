#include "engine/gedate.h"

#include <initializer_list>

#include "engine/gedline.h"

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool same_word(std::string_view word, std::string_view upper_word) {
    if (word.size() != upper_word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (upper(word[i]) != upper_word[i]) return false;
    return true;
}

bool any_of(std::string_view word, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (same_word(word, w)) return true;
    return false;
}

bool is_qualifier(std::string_view word) {
    return any_of(word, {"ABT", "CAL", "EST", "BEF", "AFT", "INT", "FROM", "TO", "BET"});
}

bool is_calendar_word(std::string_view word) {
    return any_of(word, {"GREGORIAN", "JULIAN", "FRENCH_R", "HEBREW"});
}

// The words of a value, one after another.
struct Words {
    std::string_view text;
    size_t at = 0;
    // The next word, or an empty view at the end.
    std::string_view next() {
        while (at < text.size() && text[at] == ' ') ++at;
        size_t end = find_char(text, ' ', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view w = text.substr(at, end - at);
        at = end;
        return w;
    }
};

// The usual value, one date of digits and letters with single blanks
// between its words, beginning with a digit (so no qualifier or calendar
// stands in front) and holding no TO or AND: the date is the value in
// capitals. False for any other value, which the words then decide.
bool plain_date(std::string_view value, std::string& out) {
    const size_t n = value.size();
    if (n == 0 || value[0] < '0' || value[0] > '9' || value[n - 1] == ' ') return false;
    out.assign(value);
    size_t word = 0;  // where the current word begins
    for (size_t i = 0; i <= n; ++i) {
        const char c = i < n ? value[i] : ' ';
        if (c == ' ') {
            const std::string_view w(out.data() + word, i - word);
            if (w.empty() || w == "TO" || w == "AND") return false;
            word = i + 1;
        } else if (c >= 'a' && c <= 'z') {
            out[i] = char(c - 'a' + 'A');
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void date_of_value(std::string_view value, std::string& out) {
    if (plain_date(value, out)) return;
    out.clear();
    Words words{value};
    std::string_view w = words.next();
    for (;; w = words.next()) {
        if (w.starts_with("@#")) {
            // A calendar escape, which may hold a blank ("@#DFRENCH R@").
            while (!w.empty() && !w.ends_with("@")) w = words.next();
        } else if (w.empty() || !(is_qualifier(w) || is_calendar_word(w))) {
            break;
        }
    }
    for (; !w.empty(); w = words.next()) {
        if (same_word(w, "TO") || same_word(w, "AND") || w.starts_with("(")) break;
        if (!out.empty()) out += ' ';
        for (char c : w) out += upper(c);
    }
    if (!out.empty()) return;
    size_t b = value.find_first_not_of(' ');
    size_t e = value.find_last_not_of(' ');
    if (b != std::string_view::npos) out.assign(value.substr(b, e - b + 1));
}

std::string date_of_value(std::string_view value) {
    std::string out;
    date_of_value(value, out);
    return out;
}
