// Copies of the short texts that the record loops put into records and
// printed lines: the lengths that occur most (codes, dates, zips, numbers)
// are copied by inline moves rather than a library call each.
#pragma once
#include <cstddef>
#include <cstring>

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
