#include "engine/gedate.h"

#include <cstdint>

#include "engine/gedline.h"
#include "engine/textcopy.h"

namespace {

constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool same_word(std::string_view word, std::string_view upper_word) {
    if (word.size() != upper_word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (upper(word[i]) != upper_word[i]) return false;
    return true;
}

// A word of up to 8 bytes in capitals as one number, byte i in bits 8i..8i+7.
constexpr uint64_t word_key(std::string_view word) {
    uint64_t key = 0;
    for (size_t i = 0; i < word.size() && i < 8; ++i)
        key |= uint64_t(uint8_t(upper(word[i]))) << (8 * i);
    return key;
}

// The qualifiers and calendar words, stepped over in front of a date, by
// their keys: the words of up to 8 bytes whole, GREGORIAN by its first 8.
struct LeadingWord {
    uint64_t key;
    size_t size;
};
constexpr LeadingWord leading(std::string_view word) { return {word_key(word), word.size()}; }
constexpr LeadingWord LEADING_WORDS[] = {
    leading("ABT"),      leading("CAL"),    leading("EST"),      leading("BEF"), leading("AFT"),
    leading("INT"),      leading("FROM"),   leading("TO"),       leading("BET"), leading("JULIAN"),
    leading("FRENCH_R"), leading("HEBREW"), leading("GREGORIAN")};

bool is_leading_word(std::string_view word) {
    if (word.size() < 2 || word.size() > 9) return false;
    if (word.size() == 9 && upper(word[8]) != 'N') return false;
    const uint64_t key = word_key(word);
    for (const LeadingWord& w : LEADING_WORDS)
        if (w.size == word.size() && w.key == key) return true;
    return false;
}

// True when the word can only be part of the date: not a qualifier or a
// calendar word (those begin with a letter).
bool is_date_word(std::string_view word) {
    const char c = upper(word[0]);
    return c < 'A' || c > 'Z' || !is_leading_word(word);
}

// The bytes of the usual date: digits, capitals and blanks as they are,
// small letters as capitals, 0 for every other byte.
struct DateBytes {
    char of[256] = {};
};
constexpr DateBytes date_bytes() {
    DateBytes t;
    t.of[unsigned(' ')] = ' ';
    for (char c = '0'; c <= '9'; ++c) t.of[unsigned(c)] = c;
    for (char c = 'A'; c <= 'Z'; ++c) t.of[unsigned(c)] = c;
    for (char c = 'a'; c <= 'z'; ++c) t.of[unsigned(c)] = char(c - 'a' + 'A');
    return t;
}
constexpr DateBytes DATE_BYTES = date_bytes();

// A word of the usual date: not empty, neither TO nor AND (in capitals).
inline bool plain_word(const char* w, size_t n) {
    if (n == 2) return !(w[0] == 'T' && w[1] == 'O');
    if (n == 3) return !(w[0] == 'A' && w[1] == 'N' && w[2] == 'D');
    return n > 0;
}

// The usual value, one date of digits and letters with single blanks
// between its words, no qualifier or calendar in front and no TO or AND:
// the date is the value in capitals, written to `room` (as long as the
// value). False for any other value, which the words then decide.
bool plain_date(std::string_view value, char* room) {
    const size_t n = value.size();
    if (n == 0 || value[n - 1] == ' ') return false;
    size_t word = 0;  // where the current word begins
    for (size_t i = 0; i < n; ++i) {
        const char c = DATE_BYTES.of[uint8_t(value[i])];
        if (c == 0) return false;
        room[i] = c;
        if (c == ' ') {
            if (!plain_word(room + word, i - word)) return false;
            if (word == 0 && !is_date_word({room, i})) return false;
            word = i + 1;
        }
    }
    return plain_word(room + word, n - word) && (word > 0 || is_date_word({room, n}));
}

}  // namespace

void date_of_value(std::string_view value, std::string& out) {
    // The date is built in `room`: it is never longer than the value (its
    // words with one blank between them).
    char small[64];
    if (value.size() <= sizeof small && plain_date(value, small)) {
        set_text(out, small, value.size());
        return;
    }
    std::string large;
    char* room = small;
    if (value.size() > sizeof small) {
        large.resize(value.size());
        room = large.data();
    }
    const size_t n = value.size();
    size_t k = 0;         // bytes of the date so far
    bool leading = true;  // qualifiers and calendars are still stepped over
    for (size_t at = 0;;) {
        while (at < n && value[at] == ' ') ++at;
        if (at == n) break;
        size_t end = find_char(value, ' ', at);
        if (end == std::string_view::npos) end = n;
        const std::string_view w = value.substr(at, end - at);
        at = end;
        if (leading) {
            if (w.starts_with("@#")) {
                // A calendar escape, which may hold a blank ("@#DFRENCH R@"):
                // up to the word that ends in "@". One never closed ends the date.
                std::string_view last = w;
                while (!last.ends_with("@") && at < n) {
                    while (at < n && value[at] == ' ') ++at;
                    end = find_char(value, ' ', at);
                    if (end == std::string_view::npos) end = n;
                    last = value.substr(at, end - at);
                    at = end;
                }
                if (!last.ends_with("@")) break;
                continue;
            }
            if (!is_date_word(w)) continue;
            leading = false;
        }
        if (same_word(w, "TO") || same_word(w, "AND") || w[0] == '(') break;
        if (k > 0) room[k++] = ' ';
        for (char c : w) room[k++] = upper(c);
    }
    if (k > 0) {
        set_text(out, room, k);
        return;
    }
    // A value of nothing but those words is taken as it stands.
    const size_t b = value.find_first_not_of(' ');
    if (b == std::string_view::npos) {
        out.clear();
        return;
    }
    out.assign(value.substr(b, value.find_last_not_of(' ') - b + 1));
}

std::string date_of_value(std::string_view value) {
    std::string out;
    date_of_value(value, out);
    return out;
}
