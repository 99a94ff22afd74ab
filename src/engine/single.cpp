#include "engine/single.h"

#include "app/state.h"
#include "engine/listing.h"
#include "engine/numtext.h"
#include "engine/notes.h"
#include "engine/pagehead.h"
#include "engine/recloop.h"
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

const SingleWidth WIDTH132 = {
    22, 28, 75, 135, 68,
    "Name    " "               " "SS#          Birth St/Date" " "
    "    Death St/Date    Age  Zip    Resident Localities     Benefit Localities"};
const SingleWidth WIDTH160 = {
    25, std::string::npos, 78, 151, 78,
    "Name    " "                  " "SS#          Birth St/Date" " "
    "    Death St/Date    Age  Zip    Resident Localities              Benefit Localities"};

const SingleWidth& width_of(int type132) { return type132 == 1 ? WIDTH132 : WIDTH160; }

void print_header(const SingleWidth& w) {
    if (G.PRINTTYPE <= 3) return;
    PROC_SCOPE(&w == &WIDTH132 ? "HDR132" : "HDR");
    REPORT_LINE(TITLELINE(w.title));
    REPORT_LINE("");
    REPORT_LINE(RULER(w.ruler));
    REPORT_LINE(w.heading);
    REPORT_LINE(RULER(w.ruler));
    G.LINECTR = 5;
    G.PGCTR += 1;
}

void new_page() {
    if (G.PRINTTYPE == 5) FORM_FEED_STEP();
    if (G.TYPE132 == 1) HDR132();
    else HDR();
}

// Page fit before a person: a person who needs more than a page starts no
// new one.
void page_fit() {
    if (G.NAMECTR <= 60 && G.LINECTR + G.NAMECTR > 60) new_page();
}

void person_lines() {
    if (G.PRINTTYPE == 1) {
        LISTSTEP();
        return;
    }
    REPORT_LINE(SINGLEMAIN(G.TYPE132));
    G.LINECTR += 1;
    for (size_t x = 2; !ISBLANK(NOTEENTRY(G.NOTEA, x)) || !ISBLANK(NOTEENTRY(G.NOTEB, x)); ++x) {
        const std::string& a = NOTEENTRY(G.NOTEA, x);
        REPORT_LINE(SINGLECONT(G.TYPE132, ISBLANK(a) ? std::string(37, ' ') : a, NOTEENTRY(G.NOTEB, x)));
        G.LINECTR += 1;
        if (G.LINECTR > 60) new_page();
    }
}

const PersonLayout SINGLE_LAYOUT = {30, NoteStyle::Split, NoteCount::Localities, false, 2, page_fit, person_lines};

}  // namespace

void HDR132() { print_header(WIDTH132); }
void HDR() { print_header(WIDTH160); }

std::string SINGLEMAIN(int type132) {
    const SingleWidth& w = width_of(type132);
    std::string line;
    line.reserve(160);
    line.append(G.CNAME, 0, w.name).append(" ").append(G.SS);
    line.append("  (").append(G.BPLAC).append(") ").append(G.BDATE);
    line.append("  (").append(G.DPLAC).append(") ").append(G.DDATE);
    line.append(" (").append(NUMTEXT(G.AGELSTBD, 2)).append(")").append(" ");
    line.append(NOTEENTRY(G.NOTEA, 1), 0, w.entry).append("   ").append(NOTEENTRY(G.NOTEB, 1), 0, w.entry);
    return line;
}

std::string SINGLECONT(int type132, const std::string& residence, const std::string& benefit) {
    const SingleWidth& w = width_of(type132);
    std::string line;
    line.reserve(160);
    line.append(w.cont_blanks, ' ').append(" ");
    line.append(residence, 0, w.entry).append("   ").append(benefit, 0, w.entry);
    return line;
}

void MRT1() {
    PROC_SCOPE("MRT4");
    if (G.TYPE132 == 1) HDR132();
    else HDR();
    G.PRTLINE = 5;
    FINDINDI();
    RECORDLOOP(SINGLE_LAYOUT);
    if (ENDLISTINGDUE()) ENDLISTING();
}
