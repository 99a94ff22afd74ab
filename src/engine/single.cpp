#include "engine/single.h"

#include <algorithm>
#include <cstring>

#include "core/constants.h"
#include "core/state.h"
#include "engine/listing.h"
#include "engine/notes.h"
#include "engine/numtext.h"
#include "engine/pagehead.h"
#include "engine/recloop.h"
#include "engine/textcopy.h"
#include "platform/failure.h"
#include "platform/printer.h"

namespace {

// The two widths of the layout, column by column.
struct SingleWidth {
    size_t name;         // characters of CNAME on the main line
    size_t entry;        // characters of a locality entry (all of it at 160)
    size_t cont_blanks;  // blanks in front of a continuation line
    int title;           // width of the title line
    int ruler;           // "- " pairs of the ruler
    const char* heading;
};

constexpr SingleWidth WIDTH132 = {
    22,
    28,
    75,
    135,
    68,
    "Name    "
    "               "
    "SS#          Birth St/Date"
    " "
    "    Death St/Date    Age  Zip    Resident Localities     Benefit Localities"};
constexpr SingleWidth WIDTH160 = {
    25,
    std::string::npos,
    78,
    151,
    78,
    "Name    "
    "                  "
    "SS#          Birth St/Date"
    " "
    "    Death St/Date    Age  Zip    Resident Localities              Benefit Localities"};

const SingleWidth& width_of(int type132) { return type132 == 1 ? WIDTH132 : WIDTH160; }

void print_header(const SingleWidth& w) {
    if (G.PRINTTYPE <= PRINT_VOR_LOCALITIES) return;
    PROC_SCOPE(&w == &WIDTH132 ? "HDR132" : "HDR");
    report_line(title_line(w.title));
    report_line("");
    report_line(ruler_text(w.ruler));
    report_line(w.heading);
    report_line(ruler_text(w.ruler));
    G.LINECTR = 5;
    G.PGCTR += 1;
}

void new_page() {
    if (G.PRINTTYPE == PRINT_SINGLE_LOCALITIES) form_feed_step();
    if (G.TYPE132 == 1) HDR132();
    else HDR();
}

// Page fit before a person: a person who needs more than a page starts no
// new one.
void page_fit() {
    if (G.NAMECTR <= PAGE_LIMIT && G.LINECTR + G.NAMECTR > PAGE_LIMIT) new_page();
}

using LineText = LineBuffer<320>;  // wider than the 160-column lines

void main_line_into(LineText& line, int type132) {
    const SingleWidth& w = width_of(type132);
    line.n = 0;
    const NumText age = num_text_fast(G.AGELSTBD, 2);
    if (G.CNAME.size() >= w.name && G.SS.size() == 11 && G.BPLAC.size() == 2 &&
        G.BDATE.size() == 11 && G.DPLAC.size() == 2 && G.DDATE.size() == 11) {
        // The values have their usual widths (they always have, as the
        // person read makes them): the line up to the entries has fixed
        // places, " SS  (BP) BDATE  (DP) DDATE (AG) ", written at once.
        char* at = line.text;
        copy_text(at, G.CNAME.data(), w.name);
        char* fixed = at + w.name;
        static constexpr char FIXED[] = "              (  )              (  )             (  ) ";
        static_assert(sizeof FIXED - 1 == 54);
        std::memcpy(fixed, FIXED, 54);
        std::memcpy(fixed + 1, G.SS.data(), 11);
        std::memcpy(fixed + 15, G.BPLAC.data(), 2);
        std::memcpy(fixed + 19, G.BDATE.data(), 11);
        std::memcpy(fixed + 33, G.DPLAC.data(), 2);
        std::memcpy(fixed + 37, G.DDATE.data(), 11);
        std::memcpy(fixed + 50, age.text, 2);
        line.n = w.name + 54;
    } else {
        line.put(std::string_view(G.CNAME).substr(0, w.name));
        line.put(" ");
        line.put(G.SS);
        line.put("  (");
        line.put(G.BPLAC);
        line.put(") ");
        line.put(G.BDATE);
        line.put("  (");
        line.put(G.DPLAC);
        line.put(") ");
        line.put(G.DDATE);
        line.put(" (");
        line.put(age.view());
        line.put(") ");
    }
    line.put(std::string_view(note_entry(G.NOTEA, 1)).substr(0, w.entry));
    line.put("   ");
    line.put(std::string_view(note_entry(G.NOTEB, 1)).substr(0, w.entry));
}

void cont_line_into(LineText& line, int type132, std::string_view residence,
                    std::string_view benefit) {
    const SingleWidth& w = width_of(type132);
    line.n = 0;
    // The blanks in front, a number known here for each width, set by
    // inline stores rather than a library call.
    if (type132 == 1) line.blanks(WIDTH132.cont_blanks + 1);
    else line.blanks(WIDTH160.cont_blanks + 1);
    line.put(residence.substr(0, w.entry));
    line.put("   ");
    line.put(benefit.substr(0, w.entry));
}

void person_lines() {
    if (G.PRINTTYPE == PRINT_SCREEN) {
        list_step();
        return;
    }
    static const std::string no_residence(37, ' ');
    LineText line;
    main_line_into(line, G.TYPE132);
    report_line(line.view());
    G.LINECTR += 1;
    for (size_t x = 2;; ++x) {
        const std::string& a = note_entry(G.NOTEA, x);
        const std::string& b = note_entry(G.NOTEB, x);
        const bool no_a = is_all_blank(a);
        if (no_a && is_all_blank(b)) break;
        cont_line_into(line, G.TYPE132, no_a ? no_residence : a, b);
        report_line(line.view());
        G.LINECTR += 1;
        if (G.LINECTR > PAGE_LIMIT) new_page();
    }
}

const PersonLayout SINGLE_LAYOUT = {30, NoteStyle::Split, NoteCount::Localities, false,
                                    2,  page_fit,         person_lines};

}  // namespace

void HDR132() { print_header(WIDTH132); }
void HDR() { print_header(WIDTH160); }

std::string single_main(int type132) {
    LineText line;
    main_line_into(line, type132);
    return std::string(line.view());
}

std::string single_cont(int type132, std::string_view residence, std::string_view benefit) {
    LineText line;
    cont_line_into(line, type132, residence, benefit);
    return std::string(line.view());
}

void single_loop() {
    PROC_SCOPE("MRT4");
    if (G.TYPE132 == 1) HDR132();
    else HDR();
    G.PRTLINE = 5;
    const bool at_person = find_indi();
    record_loop(SINGLE_LAYOUT, at_person);
    if (end_listing_due()) end_listing();
}
