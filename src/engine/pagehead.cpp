#include "engine/pagehead.h"

#include "core/state.h"
#include "engine/numtext.h"

std::string title_line(int width) {
    // Built in one string: it is made again at every page.
    static const std::string_view PAGE = "SS Death Index - VOR CD Rom - Page: ";
    static const std::string_view FILE_LABEL = "FILE: ";
    const NumText page = num_text_fast(G.PGCTR, 4);
    size_t end = G.FILETOUSE.find_last_not_of(' ');
    const std::string_view name =
        std::string_view(G.FILETOUSE).substr(0, end == std::string::npos ? 0 : end + 1);
    const size_t left = PAGE.size() + page.view().size(), right = FILE_LABEL.size() + name.size();
    const long blanks = static_cast<long>(width) - static_cast<long>(left + right);
    std::string line;
    line.reserve(left + right + size_t(blanks > 0 ? blanks : 0));
    line.append(PAGE).append(page.view());
    line.append(blanks > 0 ? static_cast<size_t>(blanks) : 0, ' ');
    line.append(FILE_LABEL).append(name);
    return line;
}

const std::string& ruler_text(int count) {
    // The layouts print the same ruler on every page: it is made once for each count.
    static thread_local std::string ruler;
    static thread_local int made_for = -1;
    if (count != made_for) {
        ruler.assign(count > 0 ? size_t(count) * 2 : 0, ' ');
        for (size_t i = 0; i < ruler.size(); i += 2) ruler[i] = '-';
        made_for = count;
    }
    return ruler;
}
