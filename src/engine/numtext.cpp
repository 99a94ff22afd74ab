#include "engine/numtext.h"

#include <charconv>

std::string NUMTEXT(long value, int width) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    size_t n = static_cast<size_t>(end - digits);
    std::string text(static_cast<size_t>(width), ' ');
    if (n > text.size()) return std::string(text.size(), '*');
    text.replace(text.size() - n, n, digits, n);
    return text;
}
