// The line rules on bytes in memory and the fixed-width and delimited text
// exports (the import into a table is in lines_import.cpp).
#include "platform/lines.h"

#include <cstring>

#include "platform/line_splitter.h"
#include "platform/table.h"
#include "platform/table_io.h"
#include "platform/write_behind.h"

namespace {
using namespace line_rules;

// Lines into memory.
struct VectorOut {
    size_t width;
    std::vector<std::string> lines;
    std::string space;
    char* line() {
        // Refilled for each line, so bytes of a longer line before it cannot show through; keep
        // then copies out only the bytes stored.
        space.assign(width, ' ');
        return space.data();
    }
    void keep(size_t stored) { lines.push_back(space.substr(0, stored)); }
    // Returning p unchanged takes no bytes, which leaves them all to the byte-by-byte rules.
    const char* quick_lines(const char* p, const char*) { return p; }
};

constexpr char LINE_END[2] = {'\r', '\n'};

void put_line_end(TioWriter& w) { tio_writer_put(w, LINE_END, 2); }

std::string_view trim_right(std::string_view s) {
    // Only blanks are cut, and a field of blanks alone ends as an empty view. The result points
    // into the bytes of s.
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
        // line_of only appends, so without this each record would repeat the ones before it.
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
    // Ends a last line that has no CR or LF after it.
    s.finish();
    // A member of a local is not moved by a plain return; without std::move the whole vector would
    // be copied.
    return std::move(out.lines);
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
            // With delim '"', the fields "AB  " and "   " give "AB","" and the line end follows.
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
    // For a width of 80 this asks for 82 bytes: CR goes to offset 80 and LF to 81. Both are set
    // before the caller fills the line, so it must write no more than width bytes.
    char* line = wb_room(out->file, out->width + sizeof LINE_END);
    std::memset(line, ' ', out->width);
    std::memcpy(line + out->width, LINE_END, sizeof LINE_END);
    out->any = true;
    return line;
}

void fixed_lines_close(FixedLinesOut* out) {
    WriteBehind* file = out->file;
    const char end = char(CTRL_Z);
    // Views the local end, which lives until wb_close returns; file and any are likewise read
    // before out is deleted.
    const std::string_view last = out->any ? std::string_view(&end, 1) : std::string_view();
    delete out;
    wb_close(file, last);
}

void fixed_lines_abandon(FixedLinesOut* out) {
    wb_abandon(out->file);
    delete out;
}
