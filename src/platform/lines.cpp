// The line import and the fixed-width and delimited text exports.
#include "platform/lines.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/table.h"
#include "platform/table_io.h"

namespace {
constexpr size_t READ_CHUNK = 256 * 1024;
constexpr unsigned char NUL = 0x00, LF = 0x0A, CR = 0x0D, CTRL_Z = 0x1A;

bool is_special(unsigned char c) { return c == NUL || c == LF || c == CR || c == CTRL_Z; }

// The first byte in [p, end) that the line rules treat specially.
const char* find_special(const char* p, const char* end) {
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

// The byte rules over a stream fed in pieces; `emit` receives each line that
// gives a record.
template <class Emit>
struct Splitter {
    size_t width;
    Emit emit;
    std::string line;       // stored bytes of the current line (at most width)
    bool after_cr = false;  // the previous visible byte was a CR
    bool done = false;      // Ctrl-Z seen: the input is over

    void end_line() {
        emit(std::string_view(line));
        line.clear();
    }

    void feed(const char* p, const char* end) {
        while (!done && p < end) {
            auto c = static_cast<unsigned char>(*p);
            if (!is_special(c)) {
                after_cr = false;
                const char* q = find_special(p, end);
                size_t take = std::min(size_t(q - p), width - line.size());
                line.append(p, take);
                p = q;
                continue;
            }
            ++p;
            switch (c) {
                case NUL:  // skipped; an LF after CR NUL still belongs to the CR
                    break;
                case CR:
                    end_line();
                    after_cr = true;
                    break;
                case LF:
                    if (after_cr)
                        after_cr = false;
                    else
                        end_line();
                    break;
                default:  // Ctrl-Z
                    finish();
                    break;
            }
        }
    }

    // Ctrl-Z or the end of the input: a line with stored bytes still counts.
    void finish() {
        if (done) return;
        if (!line.empty()) end_line();
        done = true;
    }
};

template <class Emit>
Splitter<Emit> make_splitter(size_t width, Emit emit) {
    Splitter<Emit> s{width, emit, {}};
    s.line.reserve(width);
    return s;
}

void put_line_end(TioWriter& w) { tio_writer_put(w, "\r\n", 2); }

std::string_view trim_right(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// Writes one text line per record of `table_path` through `line_of`.
template <class LineOf>
void export_lines(const std::string& table_path, const std::string& text_path, LineOf line_of) {
    Table* t = tbl_open_read(table_path);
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
    std::vector<std::string> out;
    auto s = make_splitter(width, [&out](std::string_view l) { out.emplace_back(l); });
    s.feed(data.data(), data.data() + data.size());
    s.finish();
    return out;
}

long lines_import(Table* t, const std::string& text_path) {
    size_t width = size_t(tbl_field(t, 0).width);
    long added = 0;
    auto s = make_splitter(width, [&](std::string_view l) {
        tbl_append_raw(t, l);
        ++added;
    });
    int fd = tio_open_read(text_path);
    std::vector<char> buf(READ_CHUNK);
    while (!s.done) {
        size_t n = tio_read(fd, buf.data(), buf.size(), text_path);
        if (n == 0) break;
        s.feed(buf.data(), buf.data() + n);
    }
    s.finish();
    tio_close(fd);
    return added;
}

void lines_export_fixed(const std::string& table_path, const std::string& text_path) {
    export_lines(table_path, text_path, [](Table* t, std::string& line) {
        for (int i = 0; i < tbl_field_count(t); ++i) line.append(tbl_view(t, i));
    });
}

void lines_export_delimited(const std::string& table_path, const std::string& text_path, char delim) {
    export_lines(table_path, text_path, [delim](Table* t, std::string& line) {
        for (int i = 0; i < tbl_field_count(t); ++i) {
            if (i > 0) line.push_back(',');
            line.push_back(delim);
            line.append(trim_right(tbl_view(t, i)));
            line.push_back(delim);
        }
    });
}
