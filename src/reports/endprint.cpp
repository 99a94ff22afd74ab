// The end-of-run step: the total line and page eject of a printout, then the
// output files, or nothing at all when the run was stopped with Esc.
#include "reports/endprint.h"

#include "core/constants.h"
#include "core/run_tables.h"
#include "core/state.h"
#include "engine/numtext.h"
#include "platform/failure.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/printer.h"

void ENDPRINT() {
    PROC_SCOPE("ENDPRINT");
    if (G.PRINTTYPE != PRINT_SCREEN) {
        report_line("");
        report_line("Total: " + num_text(G.PROCREC, 10));
        form_feed_step();
        set_margin(0);
        printer_off();
        screen_copy_on();
    }
    if (last_key() != ESC) {
        MAKETEXT();
    } else {
        close_tables();
        delete_work();
        G.FILETOERAS = " ";
    }
    G.ACTION = ACTION_PICK;
}
