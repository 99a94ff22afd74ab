#include "engine/pagehead.h"

#include "core/state.h"
#include "engine/numtext.h"

std::string title_line(int width) {
    std::string left = "SS Death Index - VOR CD Rom - Page: " + num_text(G.PGCTR, 4);
    size_t end = G.FILETOUSE.find_last_not_of(' ');
    std::string right = "FILE: " + G.FILETOUSE.substr(0, end == std::string::npos ? 0 : end + 1);
    long blanks = static_cast<long>(width) - static_cast<long>(left.size() + right.size());
    return left + std::string(blanks > 0 ? static_cast<size_t>(blanks) : 0, ' ') + right;
}

std::string ruler_text(int count) {
    std::string ruler(count > 0 ? size_t(count) * 2 : 0, ' ');
    for (size_t i = 0; i < ruler.size(); i += 2) ruler[i] = '-';
    return ruler;
}
