// Copies of the short texts that the record loops put into records and
// printed lines: texts up to 32 bytes (codes, dates, zips, numbers, most
// names and localities) are copied by inline moves rather than a library
// call each.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// GCC 12 checks the moves of every size against a caller's buffer even where
// the length rules them out (a copy of 5 bytes into a char[11] "may" be a
// 16-byte move): those warnings are off for this function.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
inline void copy_text(char* dst, const char* src, size_t n) {
    // Up to 32 bytes: two moves of a fixed size that may overlap in the
    // middle (both loaded before either is stored).
    if (n <= 32) {
        if (n >= 16) {
            char head[16], tail[16];
            std::memcpy(head, src, 16);
            std::memcpy(tail, src + n - 16, 16);
            std::memcpy(dst, head, 16);
            std::memcpy(dst + n - 16, tail, 16);
        } else if (n >= 8) {
            uint64_t head, tail;
            std::memcpy(&head, src, 8);
            std::memcpy(&tail, src + n - 8, 8);
            std::memcpy(dst, &head, 8);
            std::memcpy(dst + n - 8, &tail, 8);
        } else if (n >= 4) {
            uint32_t head, tail;
            std::memcpy(&head, src, 4);
            std::memcpy(&tail, src + n - 4, 4);
            std::memcpy(dst, &head, 4);
            std::memcpy(dst + n - 4, &tail, 4);
        } else if (n > 0) {
            // 1 to 3 bytes: the first, the middle and the last.
            const char first = src[0], middle = src[n / 2], last = src[n - 1];
            dst[0] = first;
            dst[n / 2] = middle;
            dst[n - 1] = last;
        }
        return;
    }
    std::memcpy(dst, src, n);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Sets a string to a text. The record loops' strings mostly get a text of
// the same length as the last person's (dates, codes, padded names,
// entries): then its bytes are overwritten where they are.
inline void set_text(std::string& s, const char* text, size_t n) {
    if (s.size() == n) copy_text(s.data(), text, n);
    else s.assign(text, n);
}
inline void set_text(std::string& s, std::string_view text) {
    set_text(s, text.data(), text.size());
}

// The parts of set_parts below: a quoted text (its length known where it
// is copied) or any other text.
template <size_t N>
inline std::string_view part_view(const char (&text)[N]) {
    return {text, N - 1};
}
inline std::string_view part_view(std::string_view text) { return text; }

inline void put_part(char*& at, std::string_view part) {
    copy_text(at, part.data(), part.size());
    at += part.size();
}

// Sets a string to its parts one after another. The string keeps its room
// from one use to the next, so that a line of the same length as the last
// one is written where it stands, without a new allocation; unlike a
// LineBuffer it cuts nothing. Each part is copied by a move of its own, put
// in place. No part may lie in the string itself (it may be resized first).
template <class... Parts>
inline void set_parts(std::string& s, const Parts&... parts) {
    const size_t n = (part_view(parts).size() + ...);
    if (s.size() != n) s.resize(n);
    char* at = s.data();
    (put_part(at, part_view(parts)), ...);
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
