// The plain single-line layout without localities: one line a person.
#include "app/state.h"
#include "engine/pagehead.h"
#include "engine/recloop.h"
#include "platform/failure.h"
#include "platform/printer.h"
#include "reports/endprint.h"
#include "reports/layouts.h"
#include "reports/reportlines.h"

namespace {

// With NAMECTR at the 1 that MRT5 sets, a person still fits when 59 lines are used (59 + 1 is not
// over 60), and a new page starts at 60. HDR5 then puts LINECTR back to 5.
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

const PersonLayout MRT5_LAYOUT = {30, NoteStyle::Split, NoteCount::None, false, 1, mrt5_page_check, mrt5_lines};

}  // namespace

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

// The counters are set before HDR5, which replaces LINECTR with 5 and raises PGCTR to 2.
void MRT5() {
    PROC_SCOPE("MRT5");
    G.PGCTR = 1;
    G.LINECTR = 0;
    G.NAMECTR = 1;
    HDR5();
    FINDINDI();
    RECORDLOOP(MRT5_LAYOUT);
    ENDPRINT();
}
