// Numbers as text: right-aligned in a fixed width; a number that does not
// fit is shown as that many asterisks (an age of 100 in 2 columns is "**").
#pragma once
#include <string>
#include <string_view>

std::string num_text(long value, int width);

// The same text in a buffer of the record loops, without building a string.
struct NumText {
    char text[24];
    int width = 0;
    std::string_view view() const { return {text, size_t(width)}; }
};
NumText num_text_fast(long value, int width);
