#include "platform/source_lines.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/blockbuf.h"
#include "platform/files.h"
#include "platform/line_splitter.h"
#include "platform/table_io.h"

namespace {
using namespace line_rules;

constexpr size_t READ_MOST = 512 * 1024;
// A reader put at a place reads little at first, and splits less: it is
// mostly asked for the few lines of one record there. The bytes read are
// those around the place, so that the next place, often near it in either
// direction, is already at hand.
constexpr size_t READ_AFTER_SEEK = 4096;
constexpr size_t FEED_AFTER_SEEK = 256;
constexpr long RECORDS = 8192;  // records held at a time
constexpr size_t SLACK = 64;    // the splitter's fast path writes past a record

// The records of a window, one flag byte and the field each, as a table
// holds them.
struct WindowOut {
    char* base = nullptr;
    size_t record_length = 0;
    bool short_records = false;
    long n = 0;  // records made

    char* slot() { return n < RECORDS ? base + size_t(n) * record_length : nullptr; }
    void slot_done() { ++n; }
    const char* quick_lines(const char* p, const char* end) {
        return short_records ? line_rules::quick_lines(*this, record_length, p, end) : p;
    }
    char* line() {
        char* rec = base + size_t(n) * record_length;
        std::memset(rec, ' ', record_length);
        return rec + 1;
    }
    void keep(size_t) { ++n; }
};

uint64_t place_of(int64_t offset, bool after_cr) {
    return uint64_t(offset) << 1 | (after_cr ? 1 : 0);
}
}  // namespace

struct SourceLinesState {
    int fd = -1;
    std::string path;
    TextCode code = TextCode::Bytes;
    bool keep_places = false;
    int place_bits = 1;
    BlockBuffer in;
    size_t in_at = 0, in_n = 0;  // bytes of `in` fed, and held
    int64_t in_offset = 0;       // where in the file in[0] stands
    size_t read_size = READ_MOST;
    size_t feed_most = READ_MOST;  // bytes split at a time
    bool ended = false;            // the input is over and its last line made
    BlockBuffer records;
    WindowOut out;
    std::optional<Splitter<WindowOut>> splitter;
    std::optional<SourceFeed<WindowOut>> feed;
    std::vector<uint64_t> places;  // of the window's records, with places kept
    uint64_t line_place = 0;       // where the line being made began

    // The splitter and the conversion as at the start of a line at `place`.
    void start_at(uint64_t place) {
        splitter.emplace(Splitter<WindowOut>{out.record_length - 1, out});
        splitter->after_cr = (place & 1) != 0;
        feed.emplace(*splitter, code);
        ended = false;
        out.n = 0;
        line_place = place;
    }

    // Feeds in[in_at, in_at + n), each line on its own when places are kept:
    // the line that ends in a piece began where the piece did.
    void feed_bytes(size_t n) {
        const char* p = in.data() + in_at;
        const char* lim = p + n;
        in_at += n;
        if (!keep_places) {
            (*feed)(p, n);
            return;
        }
        while (p < lim && !splitter->done) {
            const char* q = p;
            while ((q = find_special(q, lim)) < lim) {
                const auto c = static_cast<unsigned char>(*q++);
                if (c == NUL) continue;
                if (c == CR && q < lim && *q == char(LF)) ++q;
                break;
            }
            const long before = out.n;
            (*feed)(p, size_t(q - p));
            if (out.n > before) {
                places[size_t(before)] = line_place;
                line_place =
                    place_of(in_offset + (q - in.data()), splitter->after_cr && !splitter->done);
            }
            p = q;
        }
    }

    void finish_input() {
        const long before = out.n;
        feed->end();
        if (keep_places && out.n > before) places[size_t(before)] = line_place;
        ended = true;
    }

    // Makes the next records; false when there are none.
    bool fill() {
        if (ended) return false;
        // A line begun in the last window moves to the start of the new one.
        if (splitter->dst) {
            char* rec = out.base + size_t(out.n) * out.record_length;
            std::memmove(out.base, rec, out.record_length);
            splitter->dst = out.base + 1;
        }
        out.n = 0;
        // Each byte fed ends at most one line, and the end of the input one
        // more: the window never runs out of room.
        // Once put at a place, a few records are made at a time at first.
        const long want = feed_most < READ_MOST ? 1 : RECORDS / 2;
        while (out.n < want && !ended) {
            if (in_at == in_n) {
                if (out.n > 0) break;
                in_offset += int64_t(in_n);
                in_at = 0;
                in_n = tio_read_upto_at(fd, in.data(), read_size, in_offset, path);
                read_size = std::min(read_size * 2, READ_MOST);
                if (in_n == 0) {
                    finish_input();
                    break;
                }
            }
            feed_bytes(std::min({in_n - in_at, size_t(RECORDS - out.n - 1), feed_most}));
            if (splitter->done) ended = true;
        }
        feed_most = std::min(feed_most * 2, READ_MOST);
        return out.n > 0;
    }
};

bool source_lines_possible(const std::string& path, TextCode code) {
    if (text_code_hides_line_ends(code)) return false;
    // By its name: opening a pipe could wait for its writer.
    struct stat st;
    return ::stat(resolve_path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

SourceLines* source_lines_open(const std::string& path, TextCode code, size_t width,
                               bool keep_places) {
    auto* s = new SourceLinesState;
    s->path = path;
    s->code = code;
    s->keep_places = keep_places;
    s->fd = tio_open_read(path);
    s->place_bits = int(std::bit_width(uint64_t(tio_size(s->fd, path)))) + 1;
    s->in.resize(READ_MOST);
    s->out.record_length = width + 1;
    s->out.short_records = s->out.record_length <= 65;
    s->records.resize(size_t(RECORDS) * s->out.record_length + SLACK);
    s->out.base = s->records.data();
    if (keep_places) s->places.resize(size_t(RECORDS));
    s->start_at(0);
    auto* r = new SourceLines;
    r->state = s;
    r->width = width;
    r->stride = s->out.record_length;
    r->at = r->end = s->out.base + 1;
    return r;
}

void source_lines_close(SourceLines* r) {
    if (!r) return;
    tio_close(r->state->fd);
    delete r->state;
    delete r;
}

bool source_lines_fill(SourceLines& r) {
    SourceLinesState& s = *r.state;
    const bool more = s.fill();
    r.at = s.out.base + 1;
    r.end = r.at + size_t(s.out.n) * r.stride;
    return more;
}

uint64_t source_lines_place(const SourceLines& r) {
    const SourceLinesState& s = *r.state;
    return s.places[size_t((r.at - (s.out.base + 1)) / ptrdiff_t(r.stride))];
}

void source_lines_seek(SourceLines& r, uint64_t place) {
    SourceLinesState& s = *r.state;
    const int64_t offset = int64_t(place >> 1);
    if (offset < s.in_offset || offset >= s.in_offset + int64_t(s.in_n)) {
        const int64_t from = std::max<int64_t>(0, offset - int64_t(READ_AFTER_SEEK / 2));
        s.in_offset = from;
        s.in_n = tio_read_upto_at(s.fd, s.in.data(), READ_AFTER_SEEK, from, s.path);
        s.read_size = READ_AFTER_SEEK;
    }
    s.in_at = size_t(std::min<int64_t>(offset - s.in_offset, int64_t(s.in_n)));
    s.start_at(place);
    s.feed_most = FEED_AFTER_SEEK;
    r.at = r.end = s.out.base + 1;
    r.recno = 0;
}

int source_lines_place_bits(const SourceLines& r) { return r.state->place_bits; }
