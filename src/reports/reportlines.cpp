#include "reports/reportlines.h"

#include <string_view>

#include "core/state.h"
#include "engine/numtext.h"
#include "engine/textcopy.h"

namespace {

std::string_view name_cut(size_t width) { return std::string_view(G.CNAME).substr(0, width); }

}  // namespace

void vor_line1(std::string& line) {
    const NumText age = num_text_fast(G.AGELSTBD, 2);
    set_parts(line, {name_cut(27), " B: ", G.BDATE, "   (", age.view(), ")  ", G.BPLAC});
}

void vor_line2(std::string& line) {
    set_parts(line, {G.SS, "                 D: ", G.DDATE, "         ", G.DPLAC});
}

void mrt5_line(std::string& line) {
    const NumText age = num_text_fast(G.AGELSTBD, 2);
    set_parts(line, {name_cut(25), " ", G.SS, "    (", G.BPLAC, ") ", G.BDATE, "     (", G.DPLAC,
                     ") ", G.DDATE, "   (", age.view(), ")"});
}
