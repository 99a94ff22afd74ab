/*
 * Converts text in several encodings into single bytes of code page 437, replacing what has no
 * equivalent by a plain letter, a plain sign or "?". The encoding is picked from the first bytes
 * or the header's CHAR line and stored in a TextDecoder, and the input may then come in pieces of
 * any size. The decoder carries broken-off sequences, waiting marks and a held letter from one
 * piece to the next. The end call must therefore follow the last piece, or a final letter can be
 * missing from the output.
 */
#include "platform/textcode.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cp437.h"
#include "platform/table_io.h"

namespace {

// Base letters of the Latin letters with marks, U+00C0..U+024F and
// U+1E00..U+1EFF ("?" where a code point is no such letter). Made from the
// Unicode decompositions, with the letters that have none (Ø, Ł, Đ, Ħ, ı,
// ...) given their letter by hand.
constexpr uint32_t FOLD_A_FIRST = 0xC0;
const char FOLD_A[] = "AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??aaaaaa?ceeeeiiiidnooooo?ouuuuy?y"
                      "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKk?LlLlLl?"
                      "?LlNnNnNn???OoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZz?"
                      "bB?????Cc?D??????FfG???IKkl??Nn?Oo??Pp?????tTtTUu?VYyZz?????????"
                      "?????????????AaIiOoUuUuUuUuUu?AaAa????GgKkOoOo??j???Gg??NnAa????"
                      "AaAaEeEeIiIiOoOoRrRrUuUuSsTt??Hh????ZzAaEeOoOoOoOoYylntj??ACcLTs"
                      "z??BU?EeJj?qRrYy";
constexpr uint32_t FOLD_B_FIRST = 0x1E00;
const char FOLD_B[] = "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"
                      "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"
                      "WwWwWwWwWwXxXxYyZzZzZzhtwy??????AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"
                      "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy??????";

// Each table is indexed by the distance from its first code point, and sizeof less 1 leaves out
// the closing NUL. U+0160 is entry 160 of FOLD_A, an "S".
char fold(uint32_t cp) {
    if (cp >= FOLD_A_FIRST && cp < FOLD_A_FIRST + sizeof FOLD_A - 1)
        return FOLD_A[cp - FOLD_A_FIRST];
    if (cp >= FOLD_B_FIRST && cp < FOLD_B_FIRST + sizeof FOLD_B - 1)
        return FOLD_B[cp - FOLD_B_FIRST];
    return '?';
}

// Typographic quotes and dashes in their plain form.
char plain_punctuation(uint32_t cp) {
    switch (cp) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
    case 0x02BC: return '\'';
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033: return '"';
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x00AD: return '-';
    default: return 0;
    }
}

// The letters of code page 437 that are a Latin letter with one mark.
struct Composed {
    char base;
    uint16_t mark;
    uint8_t code;
};
const Composed COMPOSED[] = {
    {'A', 0x0308, 0x8E}, {'A', 0x030A, 0x8F}, {'C', 0x0327, 0x80}, {'E', 0x0301, 0x90},
    {'N', 0x0303, 0xA5}, {'O', 0x0308, 0x99}, {'U', 0x0308, 0x9A}, {'a', 0x0300, 0x85},
    {'a', 0x0301, 0xA0}, {'a', 0x0302, 0x83}, {'a', 0x0308, 0x84}, {'a', 0x030A, 0x86},
    {'c', 0x0327, 0x87}, {'e', 0x0300, 0x8A}, {'e', 0x0301, 0x82}, {'e', 0x0302, 0x88},
    {'e', 0x0308, 0x89}, {'i', 0x0300, 0x8D}, {'i', 0x0301, 0xA1}, {'i', 0x0302, 0x8C},
    {'i', 0x0308, 0x8B}, {'n', 0x0303, 0xA4}, {'o', 0x0300, 0x95}, {'o', 0x0301, 0xA2},
    {'o', 0x0302, 0x93}, {'o', 0x0308, 0x94}, {'u', 0x0300, 0x97}, {'u', 0x0301, 0xA3},
    {'u', 0x0302, 0x96}, {'u', 0x0308, 0x81}, {'y', 0x0308, 0x98},
};

// The letter with the mark as one code of code page 437, or 0.
char compose(char base, uint32_t mark) {
    // The listed codes are all 0x80 or higher, so 0 can stand for no match.
    for (const Composed& c : COMPOSED)
        if (c.base == base && c.mark == mark) return char(c.code);
    return 0;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_combining(uint32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE20 && cp <= 0xFE2F);
}

// ANSEL's characters from 0xA1 on (0: none), and its combining marks
// (0xE0..0xFE), which stand before their letter.
const uint16_t ANSEL_HIGH[0x60] = {
    // A0
    0, 0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7, 0x266D, 0x00AE, 0x00B1,
    0x01A0, 0x01AF, 0x02BC, 0,
    // B0
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA, 0x0131, 0x00A3, 0x00F0, 0,
    0x01A1, 0x01B0, 0x25A1, 0x25A0,
    // C0
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF, 0x20AC, 0, 0, 0, 0, 0x0065,
    0x006F, 0x00DF,
    // D0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // E0
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030C, 0x030A, 0xFE20,
    0xFE21, 0x0315, 0x030B, 0x0310,
    // F0
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326, 0x031C, 0x032E, 0xFE22, 0xFE23,
    0, 0, 0x0313, 0};

// Windows code page 1252 from 0x80 to 0x9F (0: none); 0xA0 on is Latin-1.
const uint16_t CP1252_LOW[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Lies above the largest code point, 0x10FFFF, so it cannot be mistaken for a character or for the
// 0 entries of the tables.
constexpr uint32_t NONE = 0xFFFFFFFF;
constexpr uint32_t BOM = 0xFEFF;

// Must run before anything else is appended, or the held letter would come out after the text that
// follows it.
void release(TextDecoder& d, std::string& out) {
    if (!d.holding) return;
    out += d.held;
    d.holding = false;
}

// One character into the text: a letter is held back, so that a mark after
// it can still join it.
void put_char(TextDecoder& d, uint32_t cp, std::string& out) {
    // Dropped wherever it stands, and before the release, so a held letter stays open for a mark.
    if (cp == BOM) return;
    if (is_combining(cp)) {
        if (d.holding) {
            // With "e" held, U+0301 gives the single byte 0x82. If the pair has no code the letter
            // stays held, and a later mark can still join it.
            if (char c = compose(d.held, cp)) {
                d.holding = false;
                out += c;
            }
        }
        return;  // a mark that joins nothing is dropped
    }
    release(d, out);
    const char c = char(cp437_of(cp));
    // The test is on the converted byte, so a letter that was folded to its base is held as well.
    if (is_letter(c)) {
        d.held = c;
        d.holding = true;
    } else {
        out += c;
    }
}

// A run of ASCII bytes (UTF-8, code page 1252): all but a last letter go
// straight through.
void put_ascii(TextDecoder& d, const char* p, size_t n, std::string& out) {
    // An empty run has no last byte, and n - 1 would wrap around to a huge length.
    if (n == 0) return;
    // The held letter came before this run. As the run begins with an ASCII byte, no mark can join
    // that letter any more.
    release(d, out);
    out.append(p, n - 1);
    if (is_letter(p[n - 1])) {
        d.held = p[n - 1];
        d.holding = true;
    } else {
        out += p[n - 1];
    }
}

// Bytes below 0x80 from p on.
size_t ascii_run(const char* p, size_t n) {
    // Returns the length of the leading ASCII part, which is n when no high byte occurs and 0 when
    // the first byte is one. The wide steps read only whole blocks inside n, and the byte loop
    // finishes the rest.
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {  // the high bits of 16 bytes at once
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Bit k of the mask belongs to byte k, so the lowest set bit is the offset of the first
        // high byte in the block.
        if (const int high = _mm_movemask_epi8(v)) return i + size_t(__builtin_ctz(unsigned(high)));
    }
#endif
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        // Only tells that one of the eight bytes is high; the byte loop below finds which.
        if (w & 0x8080808080808080ull) break;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
    return i;
}

// Between calls, wanted is the number of continuation bytes still due, partial the bits gathered
// so far and least the smallest value allowed for that length. The bytes C3 A9 set wanted to 1 and
// partial to 3, then give 3 << 6 | 0x29 = 0xE9, even when they arrive in separate calls.
void decode_utf8(TextDecoder& d, const unsigned char* p, size_t n, std::string& out) {
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (d.wanted > 0) {
            if ((c & 0xC0) != 0x80) {  // a sequence broken off: its bytes are one "?"
                d.wanted = 0;
                put_char(d, '?', out);
                // i has not moved, so this byte is read again as the start of a character.
                continue;
            }
            d.partial = d.partial << 6 | (c & 0x3F);
            ++i;
            if (--d.wanted > 0) continue;
            const uint32_t cp = d.partial;
            // Refuses forms longer than needed, surrogates and values past the Unicode range. E0
            // 80 80 adds up to 0, below its least of 0x800, and becomes "?".
            const bool bad = cp < d.least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF;
            put_char(d, bad ? '?' : cp, out);
            continue;
        }
        if (c < 0x80) {
            const size_t run = ascii_run(reinterpret_cast<const char*>(p + i), n - i);
            put_ascii(d, reinterpret_cast<const char*>(p + i), run, out);
            i += run;
            continue;
        }
        ++i;
        // C0 and C1 could only begin overlong forms and F5 upwards only values out of range, so
        // they become "?" here, as does each continuation byte without a lead.
        if (c >= 0xC2 && c <= 0xDF) d.wanted = 1, d.partial = c & 0x1F, d.least = 0x80;
        else if (c >= 0xE0 && c <= 0xEF) d.wanted = 2, d.partial = c & 0x0F, d.least = 0x800;
        else if (c >= 0xF0 && c <= 0xF4) d.wanted = 3, d.partial = c & 0x07, d.least = 0x10000;
        else put_char(d, '?', out);
    }
}

void decode_utf16(TextDecoder& d, const unsigned char* p, size_t n, bool big_endian,
                  std::string& out) {
    for (size_t i = 0; i < n; ++i) {
        // The first byte of a unit is kept in the decoder, so a piece may end in the middle of
        // one.
        if (!d.byte_held) {
            d.first_byte = p[i];
            d.byte_held = true;
            continue;
        }
        d.byte_held = false;
        const uint32_t a = d.first_byte, b = p[i];
        const uint32_t u = big_endian ? (a << 8 | b) : (b << 8 | a);
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate still waiting here has no partner and becomes "?", while the new
            // one takes its place.
            if (d.high) put_char(d, '?', out);
            d.high = u;
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low surrogate with
            // nothing before it becomes "?".
            put_char(d, d.high ? 0x10000 + ((d.high - 0xD800) << 10) + (u - 0xDC00) : '?', out);
            d.high = 0;
            continue;
        }
        if (d.high) put_char(d, '?', out);
        d.high = 0;
        put_char(d, u, out);
    }
}

// Marks come before their letter here, so they are collected in d.marks and the letter holding of
// the other decoders is not used. The bytes E2 65 store U+0301 and then join it to "e" as 0x82.
void decode_ansel(TextDecoder& d, const unsigned char* p, size_t n, std::string& out) {
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        const uint32_t cp = c < 0x80 ? c : c >= 0xA0 ? ANSEL_HIGH[c - 0xA0] : NONE;
        if (c >= 0xE0 && cp != 0) {  // a mark: it waits for its letter
            // Marks beyond the fourth are dropped; composing looks at the first alone.
            if (d.mark_count < 4) d.marks[d.mark_count++] = cp;
            continue;
        }
        // Tested before the marks are cleared, so a mark still reaches its letter across one of
        // these bytes, and before the NONE test, which would print "?".
        if (c == 0x88 || c == 0x89 || c == 0x8D || c == 0x8E) continue;  // sort and join marks
        const int marks = d.mark_count;
        // Cleared for whatever character comes next, so a mark never carries over to a later
        // letter.
        d.mark_count = 0;
        if (cp == 0 || cp == NONE) {
            out += '?';
            continue;
        }
        // The range test must come first: U+0141 cut down to a char is 0x41 and would pass as "A".
        if (marks > 0 && cp < 0x80 && is_letter(char(cp))) {
            const char c2 = compose(char(cp), d.marks[0]);
            out += c2 ? c2 : char(cp);
            continue;
        }
        out += char(cp437_of(cp));
    }
}

void decode_cp1252(const unsigned char* p, size_t n, std::string& out) {
    for (size_t i = 0; i < n;) {
        const size_t run = ascii_run(reinterpret_cast<const char*>(p + i), n - i);
        if (run > 0) {
            out.append(reinterpret_cast<const char*>(p + i), run);
            i += run;
            continue;
        }
        // The run was empty, so c is at least 0x80 and the table index below stays within 0 to 31.
        const unsigned char c = p[i++];
        const uint32_t cp = c >= 0xA0 ? c : CP1252_LOW[c - 0x80];
        out += cp == 0 ? '?' : char(cp437_of(cp));
    }
}

std::string upper_trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t\r\n");
    std::string out;
    if (b == std::string_view::npos) return out;
    for (char c : s.substr(b, e - b + 1)) out += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    return out;
}

// The value of the header's "1 CHAR" line; empty when the file does not
// begin with a HEAD record that has one.
std::string char_value(std::string_view head) {
    bool first = true;
    size_t at = 0;
    while (at < head.size()) {
        size_t end = head.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = head.substr(at, end - at);
        // Between CR and LF this leaves an empty line, which the blank test skips, so either line
        // end or both together work.
        at = end + 1;
        size_t b = line.find_first_not_of(" \t");
        if (b == std::string_view::npos) continue;
        line.remove_prefix(b);
        if (first) {
            if (!line.starts_with("0 HEAD")) return {};
            first = false;
            continue;
        }
        // The next level 0 record closes the header, so a CHAR line further down does not count.
        if (line[0] == '0') return {};  // the header has ended
        if (line.starts_with("1 CHAR ")) return upper_trimmed(line.substr(7));
    }
    return {};
}

}  // namespace

// Tries a direct code, then the base letter, then plain punctuation, and gives "?" last. ASCII
// passes as it is, control characters included, which keeps line ends intact.
uint8_t cp437_of(uint32_t cp) {
    if (cp < 0x80) return uint8_t(cp);
    const int code = cp437_from_unicode(cp);
    // Codes below 0x20 and 0x7F are refused for characters outside ASCII, because in the text
    // those bytes would act as control characters.
    if (code >= 0x20 && code != 0x7F) return uint8_t(code);
    const char base = fold(cp);
    if (base != '?') return uint8_t(base);
    if (char c = plain_punctuation(cp)) return uint8_t(c);
    return '?';
}

TextCode gedcom_text_code(std::string_view head) {
    auto starts = [&](std::string_view bytes) { return head.starts_with(bytes); };
    // Byte order marks are tested first, so they outrank whatever the CHAR line says.
    if (starts("\xEF\xBB\xBF")) return TextCode::Utf8;
    if (starts("\xFF\xFE")) return TextCode::Utf16Le;
    if (starts("\xFE\xFF")) return TextCode::Utf16Be;
    // UTF-16 without a mark: the header's "0 HEAD" in two-byte units.
    if (starts(std::string_view("0\0 \0H\0E\0A\0D\0", 12))) return TextCode::Utf16Le;
    // The literal is split because "\0" directly followed by the digit 0 would be read as one
    // octal escape. The length is given because the text contains NUL bytes.
    if (starts(std::string_view("\0"
                                "0\0 \0H\0E\0A\0D",
                                12)))
        return TextCode::Utf16Be;
    const std::string set = char_value(head);
    // Two-byte text with a mark or a plain header start has already returned, so UNICODE is taken
    // as UTF-8 here.
    if (set == "UTF-8" || set == "UTF8" || set == "UNICODE") return TextCode::Utf8;
    if (set == "ANSEL") return TextCode::Ansel;
    if (set == "ANSI" || set == "WINDOWS-1252" || set == "CP1252" || set == "ISO-8859-1")
        return TextCode::Cp1252;
    return TextCode::Bytes;  // no CHAR line, ASCII, IBMPC, or a set not known here
}

// Looks at no more than the first 64 KiB. A file that cannot be opened or read yields Bytes, the
// code that copies text unchanged.
TextCode source_text_code(const std::string& path) {
    const int fd = tio_try_open_read(path);
    if (fd < 0) return TextCode::Bytes;
    std::string head(size_t(64 * 1024), '\0');
    const int64_t size = tio_size(fd, path);
    head.resize(size_t(std::min<int64_t>(size, int64_t(head.size()))));
    const bool read = tio_try_read_at(fd, head.data(), head.size(), 0) == 0;
    tio_close(fd);
    return read ? gedcom_text_code(head) : TextCode::Bytes;
}

// In UTF-16 a byte 0x0A need not be a line feed, as in U+010A, and a real one has a zero byte
// beside it, so lines cannot be split by searching the bytes.
bool text_code_hides_line_ends(TextCode code) {
    return code == TextCode::Utf16Le || code == TextCode::Utf16Be;
}

// Appends to out and may keep the last character back in d, so out can lag behind the input until
// the next piece or text_decode_end.
void text_decode(TextDecoder& d, const char* data, size_t n, std::string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    switch (d.code) {
    case TextCode::Bytes: out.append(data, n); break;
    case TextCode::Utf8: decode_utf8(d, p, n, out); break;
    case TextCode::Utf16Le: decode_utf16(d, p, n, false, out); break;
    case TextCode::Utf16Be: decode_utf16(d, p, n, true, out); break;
    case TextCode::Ansel: decode_ansel(d, p, n, out); break;
    case TextCode::Cp1252: decode_cp1252(p, n, out); break;
    }
}

// Returns how many leading bytes decoding would copy as they are; 0 means the data has to go
// through text_decode.
size_t text_decode_unchanged(const TextDecoder& d, const char* data, size_t n) {
    if (d.code == TextCode::Bytes) return n;
    // ASCII goes through UTF-8 unchanged, but for a letter held back at the
    // end of a run: up to a line end nothing is held.
    if (d.code != TextCode::Utf8 || d.wanted > 0 || d.holding) return 0;
    const size_t run = ascii_run(data, n);
    // Cutting after the last line feed of the ASCII run means no letter is pending there. "ab\ncd"
    // gives 3, and a run without a line feed gives 0.
    const void* lf = memrchr(data, '\n', run);
    return lf ? size_t(static_cast<const char*>(lf) - data) + 1 : 0;
}

void text_decode_end(TextDecoder& d, std::string& out) {
    // Whatever was left incomplete becomes a single "?", even when a high surrogate and an odd
    // byte are both pending. put_char first releases a held letter, so the order is kept.
    if (d.wanted > 0 || d.high || d.byte_held) put_char(d, '?', out);
    d.wanted = 0;
    d.high = 0;
    d.byte_held = false;
    release(d, out);
}

std::string text_decode_all(TextCode code, std::string_view bytes) {
    TextDecoder d;
    d.code = code;
    std::string out;
    text_decode(d, bytes.data(), bytes.size(), out);
    text_decode_end(d, out);
    return out;
}
