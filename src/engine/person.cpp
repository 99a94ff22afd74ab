#include "engine/person.h"

#include "app/state.h"
#include "engine/statelook.h"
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

NameParts NAMEPARTS(std::string_view line) {
    NameParts parts;
    size_t first = line.find('/');
    if (first == std::string_view::npos) return parts;
    size_t last = line.rfind('/');
    if (first >= 8) parts.fname = std::string(line.substr(7, first - 7));
    if (last > first) parts.lname = std::string(line.substr(first + 1, last - first - 1));
    return parts;
}

std::string DATETEXT(std::string_view line) {
    std::string_view date = trim(columns(line, 8, 11));
    return std::string(11 - date.size(), ' ') + std::string(date);
}

std::string SSTEXT(std::string_view line) {
    size_t colon = line.find(':');
    size_t first = colon == std::string_view::npos ? 2 : colon + 3;
    std::string ss(columns(line, first, 11));
    ss.resize(11, ' ');
    return ss;
}

namespace {

// A name form built in place (the record loop reuses the strings' room):
// the parts joined, trailing blanks removed, blanks added up to width.
void make_name(std::string& name, std::string_view lname, std::string_view sep, std::string_view fname,
               size_t width) {
    name.assign(lname).append(sep).append(fname);
    size_t end = name.find_last_not_of(' ');
    name.resize(end == std::string::npos ? 0 : end + 1);
    if (name.size() < width) name.resize(width, ' ');
}

}  // namespace

std::string PADNAME(std::string_view text, size_t width) {
    std::string name;
    make_name(name, text, "", "", width);
    return name;
}

bool SURNAMEPASSES(std::string_view filter, std::string_view lname) {
    size_t end = filter.find_last_not_of(' ');
    filter = filter.substr(0, end == std::string_view::npos ? 0 : end + 1);
    if (filter.empty()) return true;
    return filter.size() >= lname.size() && filter.substr(0, lname.size()) == lname;
}

void READPERSON(size_t name_width) {
    NameParts name = NAMEPARTS(WORKLINE());
    G.LNAME.assign(name.lname);
    G.FNAME.assign(name.fname);
    make_name(G.CNAME, G.LNAME, ", ", G.FNAME, name_width);
    make_name(G.CNAME2, G.LNAME, " ", G.FNAME, name_width);
    WORKSKIP(2);
    G.BDATE = DATETEXT(WORKLINE());
    WORKSKIP(1);
    G.BPLAC = STATELOOK(WORKLINE());
    WORKSKIP(2);
    G.DDATE = DATETEXT(WORKLINE());
    WORKSKIP(1);
    G.DPLAC = STATELOOK(WORKLINE());
    WORKSKIP(1);
    G.SS = SSTEXT(WORKLINE());
    WORKSKIP(1);
}
