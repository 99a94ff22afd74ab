// The character sets of GEDCOM files, and their conversion to code page 437,
// the program's own, at the one place where a source file's text comes in.
//
// The set is read from the file's first bytes: a byte-order mark (UTF-8, or
// UTF-16 in either order), else the header's "1 CHAR" line: UTF-8; UNICODE
// (UTF-16, or UTF-8 in a file of single bytes); ANSEL; ANSI (Windows code
// page 1252; also ISO-8859-1); ASCII and IBMPC are taken as they are. A
// file without a CHAR line is taken byte for byte.
//
// A character that code page 437 has becomes its code there. A letter that
// it lacks becomes its base letter (Ł -> L, ő -> o), a typographic quote or
// dash its plain form (’ -> ', – -> -), and anything else "?". Combining
// marks join the letter they belong to when code page 437 has the two
// together (e and U+0301, or ANSEL's acute before e, give é), and are
// dropped otherwise. Line ends, NUL and Ctrl-Z stay as they are, and no
// character becomes one of them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

enum class TextCode { Bytes, Utf8, Utf16Le, Utf16Be, Ansel, Cp1252 };

// The set of a GEDCOM file from its first bytes (some kilobytes of them).
TextCode gedcom_text_code(std::string_view head);

// Reads the first 64 KB of the file at `path` and gives its set (Bytes
// when it cannot be read: the program's own reading then reports that).
TextCode source_text_code(const std::string& path);

// True when the set's line ends are not those the bytes show (UTF-16): the
// lines must be counted after conversion.
bool text_code_hides_line_ends(TextCode code);

// Code page 437 code of a Unicode code point by the rules above (never a
// control code unless the code point is one).
uint8_t cp437_of(uint32_t cp);

// A conversion over a file fed in pieces.
struct TextDecoder {
    TextCode code = TextCode::Bytes;
    // UTF-8: a character begun in an earlier piece.
    uint32_t partial = 0;  // its bits so far
    int wanted = 0;        // its bytes still to come
    uint32_t least = 0;    // the least code point its length may give
    // UTF-16: the first byte of a unit, and a high surrogate waiting for
    // its low one.
    bool byte_held = false;
    unsigned char first_byte = 0;
    uint32_t high = 0;
    // A letter held back: a mark after it may join it.
    bool holding = false;
    char held = 0;
    // ANSEL: combining marks waiting for their letter.
    uint32_t marks[4] = {};
    int mark_count = 0;
};

// Appends the code page 437 text of bytes [data, data + n) to `out`.
void text_decode(TextDecoder& d, const char* data, size_t n, std::string& out);
// How many of the first bytes of [data, data + n) the conversion gives back
// as they are, leaving the decoder as it is now: the plain ASCII bytes up to
// and including the last LF among them (all n bytes when nothing is
// converted), none while the decoder holds part of earlier bytes. They may be
// passed on without going through text_decode.
size_t text_decode_unchanged(const TextDecoder& d, const char* data, size_t n);
// Appends what the decoder still holds at the end of the file.
void text_decode_end(TextDecoder& d, std::string& out);
// The whole conversion of bytes in memory.
std::string text_decode_all(TextCode code, std::string_view bytes);
