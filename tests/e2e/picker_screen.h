// Reading tmux screen rows by column in the picker and options tests.
#pragma once
#include <string>

namespace e2e {

// n characters from column col of a UTF-8 screen row.
inline std::string slice(const std::string& row, int col, int n) {
    auto byte_of = [&](int c) {
        size_t i = 0;
        for (int k = 0; k < c && i < row.size(); ++k) {
            unsigned char b = row[i];
            i += b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        }
        return i;
    };
    size_t a = byte_of(col), b = byte_of(col + n);
    return row.substr(a, b - a);
}

}  // namespace e2e
