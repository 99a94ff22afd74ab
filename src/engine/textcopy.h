// Copies of the short texts that the record loops put into records and
// printed lines: the lengths that occur most (codes, dates, zips, numbers)
// are copied by inline moves rather than a library call each.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

inline void copy_text(char* dst, const char* src, size_t n) {
    switch (n) {
    case 0: return;
    case 1: std::memcpy(dst, src, 1); return;
    case 2: std::memcpy(dst, src, 2); return;
    case 3: std::memcpy(dst, src, 3); return;
    case 5: std::memcpy(dst, src, 5); return;
    case 7: std::memcpy(dst, src, 7); return;
    case 11: std::memcpy(dst, src, 11); return;
    default: std::memcpy(dst, src, n); return;
    }
}

// A line built in place: texts put one after another, cut at the room of
// the buffer (Room is wider than any line it is used for).
template <size_t Room>
struct LineBuffer {
    char text[Room];
    size_t n = 0;
    void put(std::string_view part) {
        size_t k = std::min(part.size(), Room - n);
        copy_text(text + n, part.data(), k);
        n += k;
    }
    void blanks(size_t count) {
        size_t k = std::min(count, Room - n);
        std::memset(text + n, ' ', k);
        n += k;
    }
    std::string_view view() const { return {text, n}; }
};
