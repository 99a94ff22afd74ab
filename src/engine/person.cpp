#include "engine/person.h"

#include <cstring>

#include "core/state.h"
#include "engine/statelook.h"
#include "engine/textcopy.h"
#include "engine/workcursor.h"

namespace {

// Columns counted from 1, as in the line layout; cut at the end of the text.
std::string_view columns(std::string_view line, size_t first, size_t count) {
    if (first - 1 >= line.size()) return {};
    return line.substr(first - 1, count);
}

std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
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
    std::string_view date = trim(columns(line, 8, 11));
    char text[11];
    std::memset(text, ' ', sizeof text);
    copy_text(text + (sizeof text - date.size()), date.data(), date.size());
    out.assign(text, sizeof text);
}

// The Social Security number of its line, built into `out`.
void ss_into(std::string& out, std::string_view line) {
    size_t colon = line.find(':');
    size_t first = colon == std::string_view::npos ? 2 : colon + 3;
    out.assign(columns(line, first, 11));
    out.resize(11, ' ');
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
    copy_text(text, lname.data(), lname.size());
    copy_text(text + lname.size(), sep.data(), sep.size());
    copy_text(text + lname.size() + sep.size(), fname.data(), fname.size());
    size_t n = total;
    while (n > 0 && text[n - 1] == ' ') --n;
    if (n < width) {
        std::memset(text + n, ' ', width - n);
        n = width;
    }
    name.assign(text, n);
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

void read_person(size_t name_width) {
    // Every field is built in place: the strings of G keep their room from
    // one person to the next.
    NameViews name = name_views(work_line());
    G.LNAME.assign(name.lname);
    G.FNAME.assign(name.fname);
    make_name(G.CNAME, G.LNAME, ", ", G.FNAME, name_width);
    make_name(G.CNAME2, G.LNAME, " ", G.FNAME, name_width);
    work_skip(2);
    date_into(G.BDATE, work_line());
    work_skip(1);
    G.BPLAC.assign(state_code(work_line()));
    work_skip(2);
    date_into(G.DDATE, work_line());
    work_skip(1);
    G.DPLAC.assign(state_code(work_line()));
    work_skip(1);
    ss_into(G.SS, work_line());
    work_skip(1);
}
