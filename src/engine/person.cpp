#include "engine/person.h"

#include <cstring>

#include "core/state.h"
#include "engine/gedline.h"
#include "engine/statelook.h"
#include "engine/textcopy.h"
#include "engine/workcursor.h"

namespace {

// Columns counted from 1, as in the line layout; cut at the end of the text.
std::string_view columns(std::string_view line, size_t first, size_t count) {
    if (first - 1 >= line.size()) return {};
    return line.substr(first - 1, count);
}

}  // namespace

namespace {

// The name parts of a name line as views into the line.
struct NameViews {
    std::string_view lname, fname;
};

NameViews name_views(std::string_view line) {
    NameViews parts;
    size_t first = line.find('/');
    if (first == std::string_view::npos) return parts;
    // The last '/', found from the end by the library's fast search.
    const void* last_at = memrchr(line.data(), '/', line.size());
    size_t last = size_t(static_cast<const char*>(last_at) - line.data());
    if (first >= 8) parts.fname = line.substr(7, first - 7);
    if (last > first) parts.lname = line.substr(first + 1, last - first - 1);
    return parts;
}

// The date text of a DATE line, built into `out` (its room is reused).
void date_into(std::string& out, std::string_view line) {
    const std::string_view field = columns(line, 8, 11);
    size_t b = 0, e = field.size();
    while (b < e && field[b] == ' ') ++b;
    while (e > b && field[e - 1] == ' ') --e;
    char text[11];
    std::memset(text, ' ', sizeof text);
    copy_text(text + (sizeof text - (e - b)), field.data() + b, e - b);
    set_text(out, text, sizeof text);
}

// The Social Security number of its line, built into `out`.
void ss_into(std::string& out, std::string_view line) {
    const void* colon_at = std::memchr(line.data(), ':', line.size());
    const size_t first =
        colon_at ? size_t(static_cast<const char*>(colon_at) - line.data()) + 3 : 2;
    const std::string_view number = columns(line, first, 11);
    char text[11];
    std::memset(text, ' ', sizeof text);
    copy_text(text, number.data(), number.size());
    set_text(out, text, sizeof text);
}

}  // namespace

NameParts name_parts(std::string_view line) {
    NameViews views = name_views(line);
    return {std::string(views.lname), std::string(views.fname)};
}

std::string date_text(std::string_view line) {
    std::string date;
    date_into(date, line);
    return date;
}

std::string ss_text(std::string_view line) {
    std::string ss;
    ss_into(ss, line);
    return ss;
}

namespace {

// A name form built in place (the record loop reuses the strings' room):
// the parts joined, trailing blanks removed, blanks added up to width.
void make_name(std::string& name, std::string_view lname, std::string_view sep,
               std::string_view fname, size_t width) {
    char text[256];
    const size_t total = lname.size() + sep.size() + fname.size();
    if (total > sizeof text || width > sizeof text) {  // longer than any name line: the plain way
        name.assign(lname).append(sep).append(fname);
        size_t end = name.find_last_not_of(' ');
        name.resize(end == std::string::npos ? 0 : end + 1);
        if (name.size() < width) name.resize(width, ' ');
        return;
    }
    // Blanks first, as far as the form is made up to (a fixed 32 for the
    // usual widths): the parts go over them, and the blanks after the text
    // are already there.
    if (width <= 32) std::memset(text, ' ', 32);
    else std::memset(text, ' ', width);
    copy_text(text, lname.data(), lname.size());
    copy_text(text + lname.size(), sep.data(), sep.size());
    copy_text(text + lname.size() + sep.size(), fname.data(), fname.size());
    size_t n = total;
    while (n > 0 && text[n - 1] == ' ') --n;
    set_text(name, text, n < width ? width : n);
}

}  // namespace

std::string pad_name(std::string_view text, size_t width) {
    std::string name;
    make_name(name, text, "", "", width);
    return name;
}

bool surname_passes(std::string_view filter, std::string_view lname) {
    size_t end = filter.find_last_not_of(' ');
    filter = filter.substr(0, end == std::string_view::npos ? 0 : end + 1);
    if (filter.empty()) return true;
    return filter.size() >= lname.size() && filter.substr(0, lname.size()) == lname;
}

void set_names(std::string_view lname, std::string_view fname, size_t name_width) {
    // Built in place: the strings of G keep their room from one person to the next.
    set_text(G.LNAME, lname);
    set_text(G.FNAME, fname);
    make_name(G.CNAME, G.LNAME, ", ", G.FNAME, name_width);
    make_name(G.CNAME2, G.LNAME, " ", G.FNAME, name_width);
}

namespace {

// Line i of the block, held in `head`; false when the block has ended before
// it (a record line) or it does not begin as the layout wants.
inline bool hold(BlockHead& head, size_t i, std::string_view line) {
    if (is_record_line(line)) return false;
    head.lines[head.n++] = line;
    return fits_layout(i, line);
}

}  // namespace

bool read_block_head(BlockHead& head) {
    head.n = 0;
    // Usually the six lines lie together in the table's memory: they are
    // tested where they are.
    if (const char* first = work_lines_ahead(BlockHead::MAX_LINES)) {
        const size_t stride = work_stride();
        // The lines of the fixed reading (1-8), asked for ahead as the note
        // scan asks for its lines.
        constexpr long FIXED_LINES = 8;
        if (work_lines_in_window() > PREFETCH_LINES + FIXED_LINES)
            for (long i = 0; i < FIXED_LINES; ++i)
                work_prefetch(first + size_t(PREFETCH_LINES + i) * stride);
        bool layout = true;
        for (size_t i = 0; layout && i < BlockHead::MAX_LINES; ++i)
            layout = hold(head, i, std::string_view(first + i * stride, LINE_WIDTH));
        work_skip(long(head.n));
        return layout;
    }
    // Else one by one, each line kept as it is read.
    for (size_t i = 0; i < BlockHead::MAX_LINES; ++i) {
        if (work_eof()) return false;
        std::string_view line = work_line();
        char* copy = head.copies[i];
        std::memcpy(copy, line.data(), LINE_WIDTH);
        const size_t held = head.n;
        const bool layout = hold(head, i, std::string_view(copy, LINE_WIDTH));
        if (head.n > held) work_skip(1);
        if (!layout) return false;
    }
    return true;
}

void read_fixed(const BlockHead& head, size_t name_width) {
    NameViews name = name_views(head.line(0));
    set_names(name.lname, name.fname, name_width);
    date_into(G.BDATE, head.line(2));
    set_text(G.BPLAC, state_code(head.line(3)));
    date_into(G.DDATE, head.line(5));
    set_text(G.DPLAC, state_code(work_line()));
    work_skip(1);
    ss_into(G.SS, work_line());
    work_skip(1);
}
