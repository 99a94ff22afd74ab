// The line import and the fixed-width and delimited text exports.
#include "platform/lines.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/blockbuf.h"
#include "platform/failure.h"
#include "platform/quiet_thread.h"
#include "platform/table.h"
#include "platform/table_feed.h"
#include "platform/table_internal.h"
#include "platform/table_io.h"
#include "platform/textcode.h"
#include "platform/write_behind.h"

namespace {
constexpr size_t READ_CHUNK = 512 * 1024;
// Records of disk room asked for at a time during the import, once the
// table has RESERVE_FROM records: a small table costs less without (the
// room left over past its end must be given back).
constexpr long RESERVE_FROM = 1 << 18, RESERVE_MIN = 1 << 16, RESERVE_MAX = 1 << 20;
constexpr unsigned char NUL = 0x00, LF = 0x0A, CR = 0x0D, CTRL_Z = 0x1A;

bool is_special(unsigned char c) { return c == NUL || c == LF || c == CR || c == CTRL_Z; }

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

// Lines into a table, written in place into its new records.
struct TableOut {
    Table* t;
    long added = 0;
    bool one_short_field = t->hdr.fields.size() == 1 && t->hdr.record_length <= 65;

    // The fast path for lines that lie whole in 64 bytes and end in CR LF
    // or in a lone LF, in a table whose record is one field of at most 64
    // bytes: each record is stored with one blank-filled 64-byte write (the
    // block has room for the overrun). The special bytes of 64 bytes are
    // found once and serve every line that begins and ends among them. Takes
    // lines from p on while at least 64 bytes remain to `end`; returns where
    // the first line not taken begins (p when none was), for the
    // byte-by-byte way.
    const char* quick_lines(const char* p, const char* end) {
        if (!one_short_field) return p;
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
                char* rec = append_slot_in_block(t);
                if (!rec) return line;
                rec[0] = ' ';
                store_blank_filled(rec + 1, line, std::min<size_t>(k, t->hdr.record_length - 1));
                append_done_in_block(t);
                ++added;
                at += k + ends;
            }
            if (at == 0) return p;
            p += at;
        }
        return p;
    }

    char* line() {
        char* rec = append_open_in_block(t);
        return rec ? rec : tbl_append_open(t);
    }
    void keep(size_t) {
        append_done_in_block(t);
        ++added;
    }
};

// Lines into memory.
struct VectorOut {
    size_t width;
    std::vector<std::string> lines;
    std::string space;
    char* line() {
        space.assign(width, ' ');
        return space.data();
    }
    void keep(size_t stored) { lines.push_back(space.substr(0, stored)); }
    const char* quick_lines(const char* p, const char*) { return p; }
};

constexpr char LINE_END[2] = {'\r', '\n'};

void put_line_end(TioWriter& w) { tio_writer_put(w, LINE_END, 2); }

std::string_view trim_right(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// Writes one text line per record of `table_path` through `line_of`.
template <class LineOf>
void export_lines(const std::string& table_path, const std::string& text_path, LineOf line_of) {
    Table* t = tbl_open_read(table_path);
    tbl_stream_reads(t);  // read from start to end
    TioWriter w;
    tio_writer_open(w, text_path);
    std::string line;
    for (tbl_top(t); !tbl_eof(t); tbl_next(t)) {
        line.clear();
        line_of(t, line);
        tio_writer_put(w, line.data(), line.size());
        put_line_end(w);
    }
    if (tbl_count(t) > 0) tio_writer_put(w, char(CTRL_Z));
    tio_writer_close(w);
    tbl_close(t);
}
}  // namespace

std::vector<std::string> lines_split(std::string_view data, size_t width) {
    VectorOut out{width, {}, {}};
    Splitter<VectorOut> s{width, out};
    s.feed(data.data(), data.data() + data.size());
    s.finish();
    return std::move(out.lines);
}

namespace {
// The import from an open file, stopping early when `stop` is set. The
// bytes of a source in another character set are converted to code page 437
// as they are read.
long import_from(Table* t, int fd, const std::string& text_path, const std::atomic<bool>* stop,
                 TextCode code) {
    tbl_stream_appends(t);
    TableOut out{t};
    Splitter<TableOut> s{size_t(tbl_field(t, 0).width), out};
    BlockBuffer buf;
    buf.resize(READ_CHUNK);
    TextDecoder decoder;
    decoder.code = code;
    std::string converted;
    auto feed = [&](const char* p, size_t n) {
        // The bytes the conversion would give back unchanged go in as they
        // are (most lines of a UTF-8 file); the others are converted a line
        // at a time, after which the decoder holds nothing again.
        while (n > 0) {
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
    };
    long reserved_to = 0;  // records the file has room for (after tbl_reserve)
    while (!s.done && !(stop && stop->load(std::memory_order_relaxed))) {
        size_t n = tio_read(fd, buf.data(), buf.size(), text_path);
        if (n == 0) {
            if (code != TextCode::Bytes) {
                converted.clear();
                text_decode_end(decoder, converted);
                s.feed(converted.data(), converted.data() + converted.size());
            }
            break;
        }
        // Room for the records to come, asked for ahead of the writes in
        // pieces that grow with the table: allocating it in big pieces is
        // cheaper than block by block.
        if (tbl_count(t) >= RESERVE_FROM && tbl_count(t) + long(n) / 2 > reserved_to) {
            long ahead = std::clamp(tbl_count(t), RESERVE_MIN, RESERVE_MAX);
            tbl_reserve(t, ahead);
            reserved_to = tbl_count(t) + ahead;
        }
        feed(buf.data(), n);
    }
    s.finish();
    return out.added;
}
}  // namespace

long lines_import(Table* t, const std::string& text_path, TextCode code) {
    int fd = tio_open_read(text_path);
    long added = import_from(t, fd, text_path, nullptr, code);
    tio_close(fd);
    return added;
}

struct LinesImportBehind {
    Table* table = nullptr;
    int fd = -1;
    std::string path;
    TableFeed* feed = nullptr;
    std::atomic<bool> stop{false};
    long added = 0;
    std::string failure;
    TextCode code = TextCode::Bytes;
    std::thread thread;
};

LinesImportBehind* lines_import_start(Table* t, const std::string& text_path, TableFeed* feed,
                                      TextCode code) {
    // Held here until its thread runs: the open may end at the error routine.
    auto job = std::make_unique<LinesImportBehind>();
    job->code = code;
    job->table = t;
    job->fd = tio_open_read(text_path);
    job->path = text_path;
    job->feed = feed;
    tbl_feed_from(t, feed);
    job->thread = quiet_thread([job = job.get()] {
        fail_on_helper_thread();
        try {
            job->added = import_from(job->table, job->fd, job->path, &job->stop, job->code);
            tbl_feed_end(job->table, "");
        } catch (const HelperFailure& f) {
            job->failure = f.text;
            tbl_feed_end(job->table, f.text);
        }
    });
    return job.release();
}

void lines_import_abandon(LinesImportBehind* owned) {
    std::unique_ptr<LinesImportBehind> job(owned);
    job->stop = true;
    tbl_feed_unpace(job->feed);
    job->thread.join();
    tio_close(job->fd);
}

long lines_import_finish(LinesImportBehind* owned, bool stop) {
    std::unique_ptr<LinesImportBehind> job(owned);
    if (stop) job->stop = true;
    tbl_feed_unpace(job->feed);  // nothing reads on while this waits
    job->thread.join();
    tio_close(job->fd);
    std::string failure = job->failure;
    long added = job->added;
    bool reported = false;
    {
        std::lock_guard<std::mutex> hold(job->feed->lock);
        reported = job->feed->failure_reported;
    }
    job.reset();
    if (!failure.empty() && !reported) fail_fatal(failure);
    return added;
}

void lines_export_fixed(const std::string& table_path, const std::string& text_path) {
    export_lines(table_path, text_path, [](Table* t, std::string& line) {
        for (int i = 0; i < tbl_field_count(t); ++i) line.append(tbl_view(t, i));
    });
}

void lines_export_delimited(const std::string& table_path, const std::string& text_path,
                            char delim) {
    export_lines(table_path, text_path, [delim](Table* t, std::string& line) {
        for (int i = 0; i < tbl_field_count(t); ++i) {
            if (i > 0) line.push_back(',');
            line.push_back(delim);
            line.append(trim_right(tbl_view(t, i)));
            line.push_back(delim);
        }
    });
}

struct FixedLinesOut {
    WriteBehind* file;
    size_t width;
    bool any = false;
};

FixedLinesOut* fixed_lines_open(const std::string& text_path, size_t width) {
    return new FixedLinesOut{wb_create(text_path), width};
}

char* fixed_lines_next(FixedLinesOut* out) {
    char* line = wb_room(out->file, out->width + sizeof LINE_END);
    std::memset(line, ' ', out->width);
    std::memcpy(line + out->width, LINE_END, sizeof LINE_END);
    out->any = true;
    return line;
}

void fixed_lines_close(FixedLinesOut* out) {
    WriteBehind* file = out->file;
    const char end = char(CTRL_Z);
    const std::string_view last = out->any ? std::string_view(&end, 1) : std::string_view();
    delete out;
    wb_close(file, last);
}

void fixed_lines_abandon(FixedLinesOut* out) {
    wb_abandon(out->file);
    delete out;
}
