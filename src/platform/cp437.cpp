/*
 * Converts between code page 437 bytes and Unicode, and offers plain ASCII substitutes for the
 * glyphs. GLYPHS is the single source for both directions: output indexes it by code, and
 * reverse_table() is built from it for input. Text entering the cell store goes through cp437(),
 * and text leaving it goes through cp437_to_utf8().
 */
#include "platform/cp437.h"

#include <array>
#include <unordered_map>

namespace {
// One 256-entry table: the glyph of every code. Code 0 shows as a blank.
const char* const GLYPHS[256] = {
    " ", "☺", "☻",  "♥",      "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼", "►",  "◄",
    "↕", "‼", "¶",  "§",      "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#",
    "$", "%", "&",  "'",      "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4",  "5",
    "6", "7", "8",  "9",      ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F",  "G",
    "H", "I", "J",  "K",      "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X",  "Y",
    "Z", "[", "\\", "]",      "^", "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j",  "k",
    "l", "m", "n",  "o",      "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|",  "}",
    "~", "⌂", "Ç",  "ü",      "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä",  "Å",
    "É", "æ", "Æ",  "ô",      "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á",  "í",
    "ó", "ú", "ñ",  "Ñ",      "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»", "░", "▒", "▓",  "│",
    "┤", "╡", "╢",  "╖",      "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴", "┬", "├", "─",  "┼",
    "╞", "╟", "╚",  "╔",      "╩", "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓",  "╫",
    "╪", "┘", "┌",  "█",      "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ",  "Θ",
    "Ω", "δ", "∞",  "φ",      "ε", "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·",  "√",
    "ⁿ", "²", "■",  "\u00a0",
};

// ASCII stand-ins for codes 0-31 and 128-255 (32-127 are themselves).
const char LOW_ASCII[33] = " ooooooooooooooo><|!PS_|^v><L-^v";
// Eight rows of 16, one for each high hex digit from 8 to F. Code 0xC4, the horizontal line, is
// entry 4 of the fifth row: "-".
const char HIGH_ASCII[129] = "CueaaaaceeeiiiAA"
                             "EaAooouuyOUcLYPf"
                             "aiounNao?--%%!<>"
                             "###|++++++|+++++"
                             "++++-++++++++-++"
                             "+++++++++++#####"
                             "aBGpSsmtFTOdifeN"
                             "=+><||/=o..Vn2# ";

// Reads one character at i and moves i past it; i must be inside the string. The lead byte sets
// how many bytes follow: for C3 A9, extra is 1, the mask 0x1F leaves 3, and 3 * 64 + 0x29 gives
// 0xE9. At least one byte is consumed, so callers' loops end, and a sequence cut short stops at
// the end of the string.
uint32_t decode_utf8(std::string_view s, size_t& i) {
    unsigned char c = s[i++];
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra && i < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

const std::unordered_map<uint32_t, int>& reverse_table() {
    // Built on the first call and then shared by later ones.
    static const std::unordered_map<uint32_t, int> table = [] {
        std::unordered_map<uint32_t, int> t;
        // Code 0 is left out because it shares the blank glyph, which must map to 32.
        for (int code = 255; code >= 1; --code) {  // lower codes win on equal glyphs
            std::string_view g = GLYPHS[code];
            size_t i = 0;
            t[decode_utf8(g, i)] = code;
        }
        t[' '] = ' ';
        return t;
    }();
    return table;
}
}  // namespace

// The pointer is to a constant string, so the caller does not free it.
const char* cp437_utf8(uint8_t code) { return GLYPHS[code]; }

char cp437_ascii(uint8_t code) {
    if (code < 32) return LOW_ASCII[code];
    if (code < 127) return static_cast<char>(code);
    if (code == 127) return '^';
    return HIGH_ASCII[code - 128];
}

int cp437_from_unicode(uint32_t cp) {
    // Printable ASCII needs no table. Control characters are not glyphs in the table, so they give
    // -1.
    if (cp >= 32 && cp < 127) return static_cast<int>(cp);
    auto& t = reverse_table();
    auto it = t.find(cp);
    return it == t.end() ? -1 : it->second;
}

std::string cp437(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = utf8[i];
        // Sent through cp437_from_unicode, a line feed would come back as "?".
        if (c < 0x80) {  // ASCII, control codes included, stays as it is
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        int code = cp437_from_unicode(decode_utf8(utf8, i));
        out += static_cast<char>(code < 0 ? '?' : code);
    }
    return out;
}

// Undoes cp437() for glyph codes, but not for control bytes: byte 10 comes out as the glyph "◙",
// and byte 0 as a blank. Many glyphs take three bytes, so the reserved size is only an estimate.
std::string cp437_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) out += GLYPHS[c];
    return out;
}
