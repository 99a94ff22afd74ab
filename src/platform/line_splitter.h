// The byte rules of the line import (lines.h) over a stream fed in pieces,
// for the import's own files: the splitter, its fast path for short lines,
// and the conversion of a source in another character set on its way in.
//
// After an LF the splitter is always as at the start of the input (no byte
// stored, no CR pending), whatever came before it: CR LF, CR NUL LF and a
// lone LF all end the line there. So does the conversion of every character
// set but UTF-16 (textcode.h): after the byte LF it holds nothing back. The
// input may therefore be split after any LF and its pieces split apart.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/textcode.h"

namespace line_rules {

constexpr unsigned char NUL = 0x00, LF = 0x0A, CR = 0x0D, CTRL_Z = 0x1A;

inline bool is_special(unsigned char c) { return c == NUL || c == LF || c == CR || c == CTRL_Z; }

// The first byte in [p, end) that the line rules treat specially.
[[gnu::always_inline]] inline const char* find_special(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i nul = _mm_set1_epi8(char(NUL)), lf = _mm_set1_epi8(char(LF));
    const __m128i cr = _mm_set1_epi8(char(CR)), ctrl_z = _mm_set1_epi8(char(CTRL_Z));
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, lf)),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, ctrl_z)));
        int mask = _mm_movemask_epi8(hit);
        if (mask) return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end && !is_special(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// The byte rules over a stream fed in pieces. The stored bytes of a line go
// straight into the space that `out.line()` provides (blank-filled, `width`
// bytes); `out.keep()` makes a line with that content a record.
template <class Out>
struct Splitter {
    size_t width;
    Out& out;
    char* dst = nullptr;    // space of the current line (nullptr: not asked yet)
    size_t stored = 0;      // bytes stored in it (at most width)
    bool after_cr = false;  // the previous visible byte was a CR
    bool done = false;      // Ctrl-Z seen: the input is over

    void end_line() {
        if (!dst) dst = out.line();
        out.keep(stored);
        dst = nullptr;
        stored = 0;
    }

    // Ordinary bytes: stored while the field has room.
    void text(const char* p, size_t n) {
        after_cr = false;
        size_t take = std::min(n, width - stored);
        if (take == 0) return;
        if (!dst) dst = out.line();
        std::memcpy(dst + stored, p, take);
        stored += take;
    }

    void control(unsigned char c) {
        switch (c) {
        case NUL:  // skipped; an LF after CR NUL still belongs to the CR
            break;
        case CR:
            end_line();
            after_cr = true;
            break;
        case LF:
            if (after_cr) after_cr = false;
            else end_line();
            break;
        default:  // Ctrl-Z
            finish();
            break;
        }
    }

    void feed(const char* p, const char* end) {
        while (!done && p < end) {
            if (stored == 0 && !after_cr && end - p >= 64) {
                // Whole short lines ending in CR LF or LF go in at one stroke each.
                const char* next = out.quick_lines(p, end);
                if (next != p) {
                    p = next;
                    continue;
                }
            }
            auto c = static_cast<unsigned char>(*p);
            if (!is_special(c)) {
                const char* q = find_special(p, end);
                text(p, size_t(q - p));
                p = q;
                continue;
            }
            ++p;
            if (c == CR && p < end && *p == char(LF)) {
                end_line();  // CR LF, the usual line end
                after_cr = false;
                ++p;
                continue;
            }
            control(c);
        }
    }

    // Ctrl-Z or the end of the input: a line with stored bytes still counts.
    void finish() {
        if (done) return;
        if (stored > 0) end_line();
        done = true;
    }
};

#if defined(__SSE2__)
// One bit per byte of the 16 bytes at p that the line rules treat specially.
[[gnu::always_inline]] inline uint64_t special_mask16(const char* p) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(NUL))),
                                            _mm_cmpeq_epi8(v, _mm_set1_epi8(char(LF)))),
                               _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(CR))),
                                            _mm_cmpeq_epi8(v, _mm_set1_epi8(char(CTRL_Z)))));
    return unsigned(_mm_movemask_epi8(hit));
}

// Stores 16 bytes of src at dst, those at index `first` + i >= n as blanks.
[[gnu::always_inline]] inline void store16_blank_from(char* dst, const char* src, int first,
                                                      __m128i limit) {
    const __m128i index =
        _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                     _mm_set1_epi8(char(first)));
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i keep = _mm_cmplt_epi8(index, limit);  // indexes and n stay below 65
    v = _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, _mm_set1_epi8(' ')));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
}
#endif

// One bit per byte of p[0..64) that the line rules treat specially.
inline uint64_t special_mask64(const char* p) {
#if defined(__SSE2__)
    return special_mask16(p) | special_mask16(p + 16) << 16 | special_mask16(p + 32) << 32 |
           special_mask16(p + 48) << 48;
#else
    uint64_t m = 0;
    for (int i = 0; i < 64; ++i)
        if (is_special(static_cast<unsigned char>(p[i]))) m |= uint64_t(1) << i;
    return m;
#endif
}

// Stores the 64 bytes at src to dst with every byte from position n on
// replaced by a blank.
inline void store_blank_filled(char* dst, const char* src, size_t n) {
#if defined(__SSE2__)
    const __m128i limit = _mm_set1_epi8(char(n));
    store16_blank_from(dst, src, 0, limit);
    store16_blank_from(dst + 16, src + 16, 16, limit);
    store16_blank_from(dst + 32, src + 32, 32, limit);
    store16_blank_from(dst + 48, src + 48, 48, limit);
#else
    std::memcpy(dst, src, n);
    std::memset(dst + n, ' ', 64 - n);
#endif
}

// The fast path for lines that lie whole in 64 bytes and end in CR LF or in
// a lone LF, into records of one field of at most 64 bytes (`record_length`
// at most 65): each record is stored with one blank-filled 64-byte write
// (the place of a record has room for the overrun). `slot()` gives the
// place of the next record (flag byte first) or nullptr when there is none
// at hand, `slot_done()` makes it a record. The special bytes of 64 bytes
// are found once and serve every line that begins and ends among them.
// Takes lines from p on while at least 64 bytes remain to `end`; returns
// where the first line not taken begins (p when none was), for the
// byte-by-byte way.
template <class Slots>
const char* quick_lines(Slots& out, size_t record_length, const char* p, const char* end) {
    while (end - p >= 64) {
        const uint64_t m = special_mask64(p);
        size_t at = 0;  // start of the next line among the 64 bytes
        while (at < 64) {
            const uint64_t rest = m >> at;
            if (rest == 0) break;  // its end lies past the 64 bytes
            const size_t k = size_t(__builtin_ctzll(rest));
            if (at + k + 1 >= 64) break;  // its LF (if any) lies past them
            const char* line = p + at;
            if (end - line < 64) return line;
            size_t ends = 2;  // CR LF, the usual end
            if (line[k] != char(CR) || line[k + 1] != char(LF)) {
                if (line[k] != char(LF)) return line;  // NUL, Ctrl-Z or a CR alone
                ends = 1;
            }
            char* rec = out.slot();
            if (!rec) return line;
            rec[0] = ' ';
            store_blank_filled(rec + 1, line, std::min<size_t>(k, record_length - 1));
            out.slot_done();
            at += k + ends;
        }
        if (at == 0) return p;
        p += at;
    }
    return p;
}

// Bytes of the source into a splitter, converted to code page 437 first
// when the source is in another character set.
template <class Out>
struct SourceFeed {
    Splitter<Out>& s;
    TextDecoder decoder;
    std::string converted;

    SourceFeed(Splitter<Out>& splitter, TextCode code) : s(splitter) { decoder.code = code; }

    void operator()(const char* p, size_t n) {
        // The bytes the conversion would give back unchanged go in as they
        // are (most lines of a UTF-8 file); the others are converted a line
        // at a time, after which the decoder holds nothing again.
        while (n > 0 && !s.done) {
            size_t k = text_decode_unchanged(decoder, p, n);
            if (k > 0) {
                s.feed(p, p + k);
            } else {
                const void* lf = std::memchr(p, LF, n);
                k = lf ? size_t(static_cast<const char*>(lf) - p) + 1 : n;
                converted.clear();
                text_decode(decoder, p, k, converted);
                s.feed(converted.data(), converted.data() + converted.size());
            }
            p += k;
            n -= k;
        }
    }

    // The end of the input: what the decoder still holds, then the last line.
    void end() {
        if (decoder.code != TextCode::Bytes && !s.done) {
            converted.clear();
            text_decode_end(decoder, converted);
            s.feed(converted.data(), converted.data() + converted.size());
        }
        s.finish();
    }
};

}  // namespace line_rules
