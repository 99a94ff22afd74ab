/*
 * Builds the person lines from the current person in G into a string the caller owns. The
 * text-style lines each have one template that takes optional trailing parts, so the forms with
 * and without a locality share the same columns.
 */
#include "reports/reportlines.h"

#include "core/state.h"
#include "engine/numtext.h"
#include "engine/textcopy.h"

namespace {

// A view into G.CNAME, not a copy: use it before CNAME changes. A shorter name is not padded.
std::string_view name_cut(size_t width) { return std::string_view(G.CNAME).substr(0, width); }

// The text-style lines, with what follows them on the line.
template <class... Tail>
void line1_with(std::string& line, const Tail&... tail) {
    const NumText age = num_text_fast(G.AGELSTBD, 2);
    set_parts(line, name_cut(27), " B: ", G.BDATE, "   (", age.view(), ")  ", G.BPLAC, tail...);
}

template <class... Tail>
void line2_with(std::string& line, const Tail&... tail) {
    // After an 11-character SS, the 17 blanks put "D:" in column 29, under the "B:" of the first
    // line.
    set_parts(line, G.SS, "                 D: ", G.DDATE, "         ", G.DPLAC, tail...);
}

constexpr char GAP[] = "     ";  // between a text-style line and its locality entry

}  // namespace

void vor_line1(std::string& line) { line1_with(line); }
void vor_line2(std::string& line) { line2_with(line); }
void vor_line1(std::string& line, std::string_view entry) { line1_with(line, GAP, entry); }
void vor_line2(std::string& line, std::string_view entry) { line2_with(line, GAP, entry); }

// The text-style lines end at column 53 and GAP adds 5, so 58 blanks start this entry in column
// 59, under the others.
void vor_further_entry(std::string& line, std::string_view entry) {
    constexpr char INDENT[] = "                                                          ";
    static_assert(sizeof INDENT - 1 == 58);
    set_parts(line, INDENT, entry);
}

void mrt5_line(std::string& line) {
    const NumText age = num_text_fast(G.AGELSTBD, 2);
    set_parts(line, name_cut(25), " ", G.SS, "    (", G.BPLAC, ") ", G.BDATE, "     (", G.DPLAC,
              ") ", G.DDATE, "   (", age.view(), ")");
}
