// The two text-style layouts: two lines a person, with (MRT3) or without
// (MRT2) the person's localities.
#include "app/state.h"
#include "engine/notes.h"
#include "engine/pagehead.h"
#include "engine/recloop.h"
#include "platform/failure.h"
#include "platform/printer.h"
#include "reports/endprint.h"
#include "reports/layouts.h"
#include "reports/reportlines.h"

namespace {

// MRT2: a new page once more than 57 lines are used.
void mrt2_page_check() {
    if (G.LINECTR > 57) {
        FORM_FEED_STEP();
        HDR2();
    }
}

void mrt2_lines() {
    REPORT_LINE(VORLINE1());
    REPORT_LINE(VORLINE2());
    G.LINECTR += 2;
    // Localities are not printed here, but a person with a third one still
    // breaks the page when it is nearly full.
    if (!ISBLANK(NOTEENTRY(G.NOTEA, 3)) && G.LINECTR > 57) {
        FORM_FEED_STEP();
        HDR2();
    }
    REPORT_LINE("");
    G.LINECTR += 1;
}

void mrt3_new_page() {
    FORM_FEED_STEP();
    HDR3();
}

// MRT3: the person's expected lines must fit, unless they fill more than a page.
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

const PersonLayout MRT2_LAYOUT = {27, NoteStyle::Marked, NoteCount::None, false, 0, mrt2_page_check, mrt2_lines};
const PersonLayout MRT3_LAYOUT = {27, NoteStyle::Marked, NoteCount::Lines, true, 2, mrt3_page_check, mrt3_lines};

}  // namespace

void HDR2() {
    PROC_SCOPE("HDR2");
    REPORT_LINE(TITLELINE(71));
    REPORT_LINE("");
    REPORT_LINE(RULER(36));
    REPORT_LINE("Name/SS#" + std::string(16, ' ') + "Event         Date" + "  " + "  Age  Place (Iss./Res.)");
    REPORT_LINE(RULER(36));
    REPORT_LINE("");
    G.LINECTR = 6;
    G.PGCTR += 1;
}

void HDR3() {
    PROC_SCOPE("HDR3");
    REPORT_LINE(TITLELINE(129));
    REPORT_LINE("");
    REPORT_LINE(RULER(65));
    REPORT_LINE("Name/SS#" + std::string(17, ' ') + "Event        Date" + "    " + "Age  ST     Place (Iss./Res.)");
    REPORT_LINE(RULER(65));
    G.LINECTR = 5;
    G.PGCTR += 1;
}

void MRT2() {
    PROC_SCOPE("MRT2");
    G.PGCTR = 1;
    G.LINECTR = 0;
    G.NAMECTR = 0;
    HDR2();
    FINDINDI();
    RECORDLOOP(MRT2_LAYOUT);
    ENDPRINT();
}

void MRT3() {
    PROC_SCOPE("MRT3");
    G.PGCTR = 1;
    G.LINECTR = 0;
    G.NAMECTR = 0;
    FINDINDI();
    HDR3();
    RECORDLOOP(MRT3_LAYOUT);
    ENDPRINT();
}
