// The text-style layouts (two lines a person, with or without localities)
// and the plain single-line layout: the shared record loop with each
// layout's page check, lines and header.
#include "reports/layouts.h"
#include "app/state.h"
#include "engine/notes.h"
#include "engine/pagehead.h"
#include "engine/recloop.h"
#include "platform/failure.h"
#include "platform/printer.h"
#include "reports/endprint.h"
#include "reports/reportlines.h"

namespace {

// --- MRT2: text style, no localities --------------------------------------

void mrt2_new_page() {
    FORM_FEED_STEP();
    HDR2();
}

void mrt2_page_check() {
    if (G.LINECTR > 57) mrt2_new_page();
}

void mrt2_lines() {
    REPORT_LINE(VORLINE1());
    REPORT_LINE(VORLINE2());
    G.LINECTR += 2;
    // Localities are not printed here, but a person with a third one still
    // breaks a nearly full page before the empty line.
    if (!ISBLANK(NOTEENTRY(G.NOTEA, 3)) && G.LINECTR > 57) mrt2_new_page();
    REPORT_LINE("");
    G.LINECTR += 1;
}

// --- MRT3: text style, with localities -------------------------------------

void mrt3_new_page() {
    FORM_FEED_STEP();
    HDR3();
}

// The person's expected lines must fit, unless they fill more than a page.
void mrt3_page_check() {
    if (G.NAMECTR <= 60 && G.LINECTR + G.NAMECTR > 60) mrt3_new_page();
}

void mrt3_lines() {
    const std::string gap(5, ' ');
    REPORT_LINE(VORLINE1() + gap + NOTEENTRY(G.NOTEA, 1));
    REPORT_LINE(VORLINE2() + gap + NOTEENTRY(G.NOTEA, 2));
    G.LINECTR += 2;
    for (size_t x = 3; !ISBLANK(NOTEENTRY(G.NOTEA, x)); ++x) {
        REPORT_LINE(std::string(58, ' ') + NOTEENTRY(G.NOTEA, x));
        G.LINECTR += 1;
        if (G.LINECTR > 60) mrt3_new_page();
    }
    REPORT_LINE("");
    G.LINECTR += 1;
}

// --- MRT5: single line, no localities --------------------------------------

void mrt5_page_check() {
    if (G.LINECTR + G.NAMECTR > 60) {
        FORM_FEED_STEP();
        HDR5();
    }
}

void mrt5_lines() {
    REPORT_LINE(MRT5LINE());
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
    REPORT_LINE(TITLELINE(71));
    REPORT_LINE("");
    REPORT_LINE(RULER(36));
    REPORT_LINE("Name/SS#" + std::string(16, ' ') + "Event         Date" + "  " +
                "  Age  Place (Iss./Res.)");
    REPORT_LINE(RULER(36));
    REPORT_LINE("");  // leaves an empty line before the first person
    G.LINECTR = 6;
    G.PGCTR += 1;
}

void HDR3() {
    PROC_SCOPE("HDR3");
    REPORT_LINE(TITLELINE(129));
    REPORT_LINE("");
    REPORT_LINE(RULER(65));
    REPORT_LINE("Name/SS#" + std::string(17, ' ') + "Event        Date" + "    " +
                "Age  ST     Place (Iss./Res.)");
    REPORT_LINE(RULER(65));
    G.LINECTR = 5;
    G.PGCTR += 1;
}

void HDR5() {
    PROC_SCOPE("HDR5");
    REPORT_LINE(TITLELINE(88));
    REPORT_LINE("");
    REPORT_LINE(RULER(44));
    REPORT_LINE("Name    " + std::string(18, ' ') + "SS#            Birth St/Date" + "    " +
                "    Death St/Date       Age");
    REPORT_LINE(RULER(44));
    G.LINECTR = 5;
    G.PGCTR += 1;
}

void LAYOUTPASS(int printtype) {
    G.PGCTR = 1;
    G.LINECTR = 0;
    G.NAMECTR = printtype == 4 ? 1 : 0;
    switch (printtype) {
    case 2:
        HDR2();
        FINDINDI();
        RECORDLOOP(MRT2_LAYOUT);
        break;
    case 3:
        FINDINDI();  // this layout's first header comes after the search
        HDR3();
        RECORDLOOP(MRT3_LAYOUT);
        break;
    case 4:
        HDR5();
        FINDINDI();
        RECORDLOOP(MRT5_LAYOUT);
        break;
    default: FAIL("no layout for PRINTTYPE " + std::to_string(printtype));
    }
}

void MRT2() {
    PROC_SCOPE("MRT2");
    LAYOUTPASS(2);
    ENDPRINT();
}

void MRT3() {
    PROC_SCOPE("MRT3");
    LAYOUTPASS(3);
    ENDPRINT();
}

void MRT5() {
    PROC_SCOPE("MRT5");
    LAYOUTPASS(4);
    ENDPRINT();
}
