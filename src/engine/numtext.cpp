#include "engine/numtext.h"

#include <algorithm>

NumText num_text_fast(long value, int width) {
    NumText t;
    t.width = std::clamp(width, 0, int(sizeof t.text));
    // Digits written from the right, then the sign, then blanks.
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
    if (magnitude != 0) {
        std::fill(t.text, t.text + t.width, '*');  // does not fit
        return t;
    }
    std::fill(t.text, t.text + at, ' ');
    return t;
}

std::string num_text(long value, int width) {
    return std::string(num_text_fast(value, width).view());
}
