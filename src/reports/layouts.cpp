// The text-style layouts (two lines a person, with or without localities)
// and the plain single-line layout: the shared record loop with each
// layout's page check, lines and header.
#include "reports/layouts.h"

#include <string>

#include "core/constants.h"
#include "core/state.h"
#include "engine/notes.h"
#include "engine/pagehead.h"
#include "engine/recloop.h"
#include "platform/failure.h"
#include "platform/printer.h"
#include "reports/endprint.h"
#include "reports/reportlines.h"

namespace {

// The person lines of these layouts, built into a string whose room each
// line reuses.
std::string g_line;

// --- MRT2: text style, no localities --------------------------------------

void mrt2_new_page() {
    form_feed_step();
    HDR2();
}

void mrt2_page_check() {
    if (G.LINECTR > PAGE_LIMIT_VOR) mrt2_new_page();
}

void mrt2_lines() {
    vor_line1(g_line);
    report_line(g_line);
    vor_line2(g_line);
    report_line(g_line);
    G.LINECTR += 2;
    // Localities are not printed here, but a person with a third one still
    // breaks a nearly full page before the empty line.
    if (!is_all_blank(note_entry(G.NOTEA, 3)) && G.LINECTR > PAGE_LIMIT_VOR) mrt2_new_page();
    report_line("");
    G.LINECTR += 1;
}

// --- MRT3: text style, with localities -------------------------------------

void mrt3_new_page() {
    form_feed_step();
    HDR3();
}

// The person's expected lines must fit, unless they fill more than a page.
void mrt3_page_check() {
    if (G.NAMECTR <= PAGE_LIMIT && G.LINECTR + G.NAMECTR > PAGE_LIMIT) mrt3_new_page();
}

void mrt3_lines() {
    vor_line1(g_line, note_entry(G.NOTEA, 1));
    report_line(g_line);
    vor_line2(g_line, note_entry(G.NOTEA, 2));
    report_line(g_line);
    G.LINECTR += 2;
    for (size_t x = 3; !is_all_blank(note_entry(G.NOTEA, x)); ++x) {
        vor_further_entry(g_line, note_entry(G.NOTEA, x));
        report_line(g_line);
        G.LINECTR += 1;
        if (G.LINECTR > PAGE_LIMIT) mrt3_new_page();
    }
    report_line("");
    G.LINECTR += 1;
}

// --- MRT5: single line, no localities --------------------------------------

void mrt5_page_check() {
    if (G.LINECTR + G.NAMECTR > PAGE_LIMIT) {
        form_feed_step();
        HDR5();
    }
}

void mrt5_lines() {
    mrt5_line(g_line);
    report_line(g_line);
    G.LINECTR += 1;
}

//                                 name  notes              NAMECTR counts     wide  NAMECTR
const PersonLayout MRT2_LAYOUT = {27, NoteStyle::Marked, NoteCount::None, false,
                                  0,  mrt2_page_check,   mrt2_lines};
const PersonLayout MRT3_LAYOUT = {27, NoteStyle::Marked, NoteCount::Lines, true,
                                  2,  mrt3_page_check,   mrt3_lines};
const PersonLayout MRT5_LAYOUT = {30, NoteStyle::Split, NoteCount::None, false,
                                  1,  mrt5_page_check,  mrt5_lines};

}  // namespace

void HDR2() {
    PROC_SCOPE("HDR2");
    report_line(title_line(71));
    report_line("");
    report_line(ruler_text(36));
    report_line("Name/SS#" + std::string(16, ' ') + "Event         Date" + "  " +
                "  Age  Place (Iss./Res.)");
    report_line(ruler_text(36));
    report_line("");  // leaves an empty line before the first person
    G.LINECTR = 6;
    G.PGCTR += 1;
}

void HDR3() {
    PROC_SCOPE("HDR3");
    report_line(title_line(129));
    report_line("");
    report_line(ruler_text(65));
    report_line("Name/SS#" + std::string(17, ' ') + "Event        Date" + "    " +
                "Age  ST     Place (Iss./Res.)");
    report_line(ruler_text(65));
    G.LINECTR = 5;
    G.PGCTR += 1;
}

void HDR5() {
    PROC_SCOPE("HDR5");
    report_line(title_line(88));
    report_line("");
    report_line(ruler_text(44));
    report_line("Name    " + std::string(18, ' ') + "SS#            Birth St/Date" + "    " +
                "    Death St/Date       Age");
    report_line(ruler_text(44));
    G.LINECTR = 5;
    G.PGCTR += 1;
}

void layout_pass(int printtype) {
    G.PGCTR = 1;
    G.LINECTR = 0;
    G.NAMECTR = printtype == PRINT_SINGLE ? 1 : 0;
    switch (printtype) {
    case PRINT_VOR:
        HDR2();
        record_loop(MRT2_LAYOUT, find_indi());
        break;
    case PRINT_VOR_LOCALITIES: {
        const bool at_person = find_indi();  // this layout's first header comes after the search
        HDR3();
        record_loop(MRT3_LAYOUT, at_person);
        break;
    }
    case PRINT_SINGLE:
        HDR5();
        record_loop(MRT5_LAYOUT, find_indi());
        break;
    default: fail_fatal("no layout for PRINTTYPE " + std::to_string(printtype));
    }
}

void MRT2() {
    PROC_SCOPE("MRT2");
    layout_pass(2);
    ENDPRINT();
}

void MRT3() {
    PROC_SCOPE("MRT3");
    layout_pass(3);
    ENDPRINT();
}

void MRT5() {
    PROC_SCOPE("MRT5");
    layout_pass(4);
    ENDPRINT();
}
