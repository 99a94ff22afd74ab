// The number of records the line import makes of a text file, found without
// storing any: the same byte rules, 16 bytes at a time where no NUL or
// Ctrl-Z stands among them.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/blockbuf.h"
#include "platform/failure.h"
#include "platform/lines.h"
#include "platform/quiet_thread.h"
#include "platform/table_io.h"

namespace {

constexpr size_t COUNT_CHUNK = 512 * 1024;
constexpr unsigned char NUL = 0x00, LF = 0x0A, CR = 0x0D, CTRL_Z = 0x1A;

// Set bits of a 16-bit mask, without the library call that a plain
// __builtin_popcount becomes on processors without the instruction.
inline int ones16(unsigned x) {
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return int((x + (x >> 8)) & 0x1Fu);
}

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
        count += ones16(cr | (lf & ~cr_before));  // a byte is CR or LF, never both
        const unsigned ends = cr | lf;
        pending = ends == 0 ? true : (31 - __builtin_clz(ends)) < 15;
        after_cr = (cr >> 15) & 1;
    }
#endif

#if defined(__SSE2__)
    // From p[start] on, whole 64-byte groups without NUL or Ctrl-Z, their
    // line ends summed in byte lanes; p[start - 1] is neither NUL nor Ctrl-Z.
    // Returns the bytes taken.
    size_t clean_run(const char* p, size_t start, size_t n) {
        const __m128i cr = _mm_set1_epi8(char(CR)), lf = _mm_set1_epi8(char(LF));
        const __m128i nul = _mm_set1_epi8(char(NUL)), ctrl_z = _mm_set1_epi8(char(CTRL_Z));
        const __m128i zero = _mm_setzero_si128();
        __m128i lanes = zero;  // line ends per byte lane, at most 4 a group
        int groups = 0;
        long ends = 0;
        auto drain = [&] {
            const __m128i sums = _mm_sad_epu8(lanes, zero);
            ends += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
            lanes = zero;
            groups = 0;
        };
        size_t i = start;
        while (n - i >= 64) {
            __m128i v[4], odd = zero;
            for (int k = 0; k < 4; ++k) {
                v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * k));
                odd = _mm_or_si128(
                    odd, _mm_or_si128(_mm_cmpeq_epi8(v[k], nul), _mm_cmpeq_epi8(v[k], ctrl_z)));
            }
            if (_mm_movemask_epi8(odd) != 0) break;
            for (int k = 0; k < 4; ++k) {
                // The byte before each: CR before LF makes the LF no line end.
                const __m128i before =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * k - 1));
                const __m128i end = _mm_or_si128(
                    _mm_cmpeq_epi8(v[k], cr),
                    _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(v[k], lf)));
                lanes = _mm_sub_epi8(lanes, end);
            }
            i += 64;
            if (++groups == 63) drain();
        }
        drain();
        if (i == start) return 0;
        count += ends;
        after_cr = p[i - 1] == char(CR);
        // A byte stored after the run's last line end leaves the line open.
        size_t j = i;
        while (j > start && p[j - 1] != char(CR) && p[j - 1] != char(LF)) --j;
        pending = j < i;
        return i - start;
    }
#endif

    void feed(const char* p, size_t n) {
        size_t i = 0;
#if defined(__SSE2__)
        bool clean_before = false;  // the 16 bytes before i hold neither NUL nor Ctrl-Z
        while (!done && i + 16 <= n) {
            if (clean_before && n - i >= 64) {
                size_t taken = clean_run(p, i, n);
                i += taken;
                if (taken != 0) continue;
            }
            if (i + 16 > n) break;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const unsigned odd = unsigned(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(NUL))),
                                               _mm_cmpeq_epi8(v, _mm_set1_epi8(char(CTRL_Z))))));
            if (odd != 0) {
                bytes(p + i, 16);
                clean_before = false;
            } else {
                block16(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(CR))))),
                        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(LF))))));
                clean_before = true;
            }
            i += 16;
        }
#endif
        if (!done) bytes(p + i, n - i);
    }

    long total() const { return count + (pending ? 1 : 0); }
};

// The import of a UTF-8 text drops a byte-order mark: at the start of the
// file it is no text of the first line (a file of the mark alone makes no
// record). Taken byte for byte, its three bytes are text like any other.
size_t leading_mark(const char* p, size_t n, TextCode code) {
    return code == TextCode::Utf8 && n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

}  // namespace

long lines_count_bytes(std::string_view data, TextCode code) {
    LineCounter c;
    const size_t mark = leading_mark(data.data(), data.size(), code);
    c.feed(data.data() + mark, data.size() - mark);
    return c.total();
}

long lines_count(const std::string& text_path, TextCode code) {
    int fd = tio_open_read(text_path);
    BlockBuffer buf;
    buf.resize(COUNT_CHUNK);
    LineCounter c;
    for (bool first = true; !c.done; first = false) {
        size_t n = tio_read(fd, buf.data(), buf.size(), text_path);
        if (n == 0) break;
        const size_t mark = first ? leading_mark(buf.data(), n, code) : 0;
        c.feed(buf.data() + mark, n - mark);
    }
    tio_close(fd);
    return c.total();
}

namespace {
// The result of a count on a helper, shared with the program's thread: the
// helper may outlive a run that ended early, so it is not waited for then.
struct CountResult {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    long lines = -1;
    std::atomic<bool> ended{false};  // done, for a look without the lock
};
}  // namespace

struct LinesCountBehind {
    std::shared_ptr<CountResult> result;
};

LinesCountBehind* lines_count_start(const std::string& text_path, TextCode code) {
    auto job = std::make_unique<LinesCountBehind>();
    job->result = std::make_shared<CountResult>();
    quiet_thread([result = job->result, text_path, code] {
        fail_on_helper_thread();
        long lines = -1;  // the program's thread meets a failure itself
        try {
            lines = lines_count(text_path, code);
        } catch (const HelperFailure&) {}
        {
            std::lock_guard<std::mutex> hold(result->lock);
            result->lines = lines;
            result->done = true;
        }
        result->ended.store(true, std::memory_order_release);
        result->changed.notify_all();
    }).detach();
    return job.release();
}

long lines_count_finish(LinesCountBehind* owned) {
    std::unique_ptr<LinesCountBehind> job(owned);
    long lines;
    {
        std::unique_lock<std::mutex> hold(job->result->lock);
        job->result->changed.wait(hold, [&job] { return job->result->done; });
        lines = job->result->lines;
    }
    return lines;
}

bool lines_count_poll(LinesCountBehind* job, long& lines) {
    if (!job->result->ended.load(std::memory_order_acquire)) return false;
    lines = lines_count_finish(job);
    return true;
}
