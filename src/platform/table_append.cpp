// Appending the records of one table to another by field names.
#include <cstdlib>
#include <vector>

#include "platform/table.h"

namespace {
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool is_number(std::string_view s) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::string copy(s);
    std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
}

// The text a target field receives from a source value: character fields take
// the text as it is; numeric fields a number right-aligned; other kinds
// (dates, logicals, memos) stay blank, as text would not be valid there.
std::string value_for(const FieldDef& target, std::string_view value) {
    if (target.type == 'C') return std::string(value);
    if (target.type == 'N' || target.type == 'F') {
        std::string_view v = trim(value);
        if (!is_number(v) || v.size() > size_t(target.width)) return {};
        return std::string(size_t(target.width) - v.size(), ' ') + std::string(v);
    }
    return {};
}
}  // namespace

long tbl_append_from(Table* target, const std::string& source) {
    Table* src = tbl_open_read(source);
    // For each target field, the source field of the same name (or -1).
    std::vector<int> from(size_t(tbl_field_count(target)), -1);
    for (int i = 0; i < tbl_field_count(target); ++i)
        from[size_t(i)] = tbl_field_index(src, tbl_field(target, i).name);
    long added = 0;
    for (tbl_top(src); !tbl_eof(src); tbl_next(src)) {
        tbl_append_blank(target);
        for (int i = 0; i < tbl_field_count(target); ++i) {
            if (from[size_t(i)] < 0) continue;
            std::string value = value_for(tbl_field(target, i), tbl_view(src, from[size_t(i)]));
            if (!value.empty()) tbl_put(target, i, value);
        }
        ++added;
    }
    tbl_close(src);
    return added;
}
