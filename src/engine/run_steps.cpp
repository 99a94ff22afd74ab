#include "engine/run_steps.h"

#include "core/constants.h"
#include "core/run_tables.h"
#include "core/state.h"
#include "engine/listing.h"
#include "engine/numtext.h"
#include "engine/run_screens.h"
#include "engine/runwatch.h"
#include "engine/workcursor.h"
#include "platform/failure.h"
#include "platform/printer.h"
#include "platform/terminal.h"

void MRTABORT() {
    if (!work_eof()) return;
    PROC_SCOPE("MRTABORT");
    printer_off();
    screen_copy_on();
    no_indi_screen();
    if (failing_to_stderr()) no_indi_to_stderr();
    close_tables();
    delete_work();
    program_end(1);
}

namespace {
long g_share_owed = 0;  // the place of the last share left out, 0 when none
// The share drawn since the record loop began (-1: none yet): the share
// changes a hundred times in a run, so it is drawn only when it changes.
long g_share_shown = -1;

// Share of the work table passed at line r, to the nearest whole per cent.
void put_share(long r) {
    long share = (r * 200 + G.TOTLINES) / (2 * G.TOTLINES);
    if (share == g_share_shown) return;
    g_share_shown = share;
    put_text(8, 41, num_text_fast(share, 3).view());
}
}  // namespace

void progress_begins() { g_share_shown = -1; }

void CALCDONE() {
    if (run_watch().person) run_watch().person();
    if (G.PRINTTYPE == PRINT_SCREEN) return;
    g_share_owed = 0;
    if (line_total_known()) put_share(work_recno());
    else g_share_owed = work_recno();
    ++G.PROCREC;
    put_text(9, 40, num_text_fast(G.PROCREC, 4).view());
    flush_soon();
}

void settle_progress() {
    if (g_share_owed > 0) {
        line_total();
        put_share(g_share_owed);
        g_share_owed = 0;
        flush_soon();
    }
    settle_listing();
}
