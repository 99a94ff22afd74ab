// Code page 437, the PC character set the screen cells hold. Program texts
// are CP437 byte strings; the terminal gets UTF-8 (or plain ASCII where the
// locale cannot show the glyphs), translated only on output.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 text of the CP437 glyph for a code (control codes as their glyphs).
const char* cp437_utf8(uint8_t code);
// Plain ASCII stand-in for a code: box lines as + - |, arrows as < > ^ v.
char cp437_ascii(uint8_t code);
// CP437 code of a Unicode code point; -1 when the set has no such glyph.
int cp437_from_unicode(uint32_t cp);

// Converts a UTF-8 literal written with the screen's glyphs ("╔═╗", "►")
// to CP437 bytes. Characters the set lacks become '?'.
std::string cp437(std::string_view utf8);
// The reverse: CP437 bytes as UTF-8 text (used by tests and the terminal).
std::string cp437_to_utf8(std::string_view bytes);
