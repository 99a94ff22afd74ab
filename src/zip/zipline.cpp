#include "zip/zipline.h"

#include <algorithm>
#include <cctype>

namespace {
// Characters from..from+width-1 (0-based) of the line, blank-padded to width.
void copy_field(std::string_view line, size_t from, size_t width, char* out) {
    size_t n = from < line.size() ? line.substr(from, width).copy(out, width) : 0;
    std::fill(out + n, out + width, ' ');
}

std::string field(std::string_view line, size_t from, size_t width) {
    std::string out(width, ' ');
    copy_field(line, from, width, out.data());
    return out;
}
}  // namespace

bool is_zip_line(std::string_view line) { return line.find("Zip Code:") != std::string_view::npos; }

std::string zip_of_line(std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::string(ZIP_WIDTH, ' ');
    return field(line, colon + 2, ZIP_WIDTH);
}

bool is_cont_line(std::string_view line) {
    if (line.size() < 6) return false;
    static const char cont[] = "CONT";
    for (int i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(line[2 + i])) != cont[i]) return false;
    return true;
}

std::string desc_of_line(std::string_view line) { return field(line, 7, DESC_WIDTH); }

void copy_desc(std::string_view line, char* out) { copy_field(line, 7, DESC_WIDTH, out); }

bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }
