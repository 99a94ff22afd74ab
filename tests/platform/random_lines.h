// Random text for the tests of the line import's byte rules: short lines
// with every line end, NUL, the bytes the character sets take apart, lines
// around the field's width, and now and then a Ctrl-Z.
#pragma once
#include <random>
#include <string>

namespace testlines {

inline std::string random_text(std::mt19937& rng, size_t size, bool ctrl_z) {
    static const char* const pieces[] = {
        "\r\n",   "\n",   "\r",       "\r\n",      "\n",       "\0",
        "\r\0\n", "\n\r", "\xc3\xbc", "e\xcc\x81", "\xcc\x81", "\xe2\x80\x99",
        "\xc3",   "\xff", "\xe1",     "\xe2",      "\xa1",     "\x80\x99"};
    std::string out;
    while (out.size() < size) {
        const auto pick = rng() % 100;
        if (pick < 55) {
            out.append(rng() % 12, char('A' + rng() % 26));
        } else if (pick < 58) {
            out.append(40 + rng() % 100, 'q');  // around the field's width and 64 bytes
        } else if (pick < 99 || !ctrl_z) {
            const char* p = pieces[rng() % std::size(pieces)];
            out.append(p, p[0] == '\0' ? 1 : std::char_traits<char>::length(p));
        } else {
            out.push_back('\x1A');
        }
    }
    return out;
}

}  // namespace testlines
