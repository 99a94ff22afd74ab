// Numbers as text: right-aligned in a fixed width; a number that does not
// fit is shown as that many asterisks (an age of 100 in 2 columns is "**").
#pragma once
#include <cstring>
#include <string>
#include <string_view>

std::string num_text(long value, int width);

// The same text in a buffer of the record loops, without building a string.
struct NumText {
    char text[24];
    int width = 0;
    std::string_view view() const { return {text, size_t(width)}; }
};
// Inline: the loops call it for every person, mostly with a constant width.
inline NumText num_text_fast(long value, int width) {
    NumText t;
    t.width = width < 0 ? 0 : width > int(sizeof t.text) ? int(sizeof t.text) : width;
    std::memset(t.text, ' ', sizeof t.text);  // the blanks before the digits
    // Digits written from the right, then the sign.
    unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    int at = t.width;
    do {
        if (at == 0) break;
        t.text[--at] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0 && at > 0 && magnitude == 0) {
        t.text[--at] = '-';
    } else if (value < 0) {
        magnitude = 1;  // no room left for the sign
    }
    if (magnitude != 0) std::memset(t.text, '*', size_t(t.width));  // does not fit
    return t;
}
