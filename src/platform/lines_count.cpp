// The number of records the line import makes of a text file, found without
// storing any: the same byte rules, 16 bytes at a time where no NUL or
// Ctrl-Z stands among them.
#include <algorithm>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/blockbuf.h"
#include "platform/lines.h"
#include "platform/table_io.h"

namespace {

constexpr size_t COUNT_CHUNK = 512 * 1024;
constexpr unsigned char NUL = 0x00, LF = 0x0A, CR = 0x0D, CTRL_Z = 0x1A;

struct LineCounter {
    long count = 0;
    bool after_cr = false;  // the last byte other than NUL was a CR
    bool pending = false;   // a byte is stored in the line not yet ended
    bool done = false;      // Ctrl-Z seen

    void byte(unsigned char c) {
        switch (c) {
            case NUL: break;
            case CR:
                ++count;
                after_cr = true;
                pending = false;
                break;
            case LF:
                if (after_cr) {
                    after_cr = false;
                } else {
                    ++count;
                    pending = false;
                }
                break;
            case CTRL_Z: done = true; break;
            default:
                after_cr = false;
                pending = true;
                break;
        }
    }

    void bytes(const char* p, size_t n) {
        for (size_t i = 0; i < n && !done; ++i) byte(static_cast<unsigned char>(p[i]));
    }

#if defined(__SSE2__)
    // 16 bytes with neither NUL nor Ctrl-Z: a CR ends a line, so does an LF
    // whose byte before is no CR; a byte stored after the last CR or LF
    // leaves the line open.
    void block16(unsigned cr, unsigned lf) {
        const unsigned cr_before = (cr << 1 | unsigned(after_cr)) & 0xFFFF;
        count += __builtin_popcount(cr) + __builtin_popcount(lf & ~cr_before);
        const unsigned ends = cr | lf;
        pending = ends == 0 ? true : (31 - __builtin_clz(ends)) < 15;
        after_cr = (cr >> 15) & 1;
    }
#endif

    void feed(const char* p, size_t n) {
        size_t i = 0;
#if defined(__SSE2__)
        for (; i + 16 <= n && !done; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const unsigned odd = unsigned(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(NUL))), _mm_cmpeq_epi8(v, _mm_set1_epi8(char(CTRL_Z))))));
            if (odd != 0) {
                bytes(p + i, 16);
                continue;
            }
            block16(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(CR))))),
                    unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(LF))))));
        }
#endif
        if (!done) bytes(p + i, n - i);
    }

    long total() const { return count + (pending ? 1 : 0); }
};

}  // namespace

long lines_count_bytes(std::string_view data) {
    LineCounter c;
    c.feed(data.data(), data.size());
    return c.total();
}

long lines_count(const std::string& text_path) {
    int fd = tio_open_read(text_path);
    BlockBuffer buf;
    buf.resize(COUNT_CHUNK);
    LineCounter c;
    while (!c.done) {
        size_t n = tio_read(fd, buf.data(), buf.size(), text_path);
        if (n == 0) break;
        c.feed(buf.data(), n);
    }
    tio_close(fd);
    return c.total();
}
