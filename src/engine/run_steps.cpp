#include "engine/run_steps.h"

#include "core/constants.h"
#include "core/run_tables.h"
#include "core/state.h"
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

void CALCDONE() {
    if (run_watch().person) run_watch().person();
    if (G.PRINTTYPE == PRINT_SCREEN) return;
    // Share of the work table passed, to the nearest whole per cent.
    long share = (work_recno() * 200 + G.TOTLINES) / (2 * G.TOTLINES);
    put_text(8, 41, num_text_fast(share, 3).view());
    ++G.PROCREC;
    put_text(9, 40, num_text_fast(G.PROCREC, 4).view());
    flush_soon();
}
