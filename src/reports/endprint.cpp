// The end-of-run step: the total line and page eject of a printout, then the
// output files, or nothing at all when the run was stopped with Esc.
#include "reports/endprint.h"

#include "app/state.h"
#include "engine/numtext.h"
#include "engine/run.h"
#include "platform/failure.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/printer.h"

void ENDPRINT() {
    PROC_SCOPE("ENDPRINT");
    if (G.PRINTTYPE != 1) {
        REPORT_LINE("");
        REPORT_LINE("Total: " + NUMTEXT(G.PROCREC, 10));
        FORM_FEED_STEP();
        SET_MARGIN(0);
        PRINTER_OFF();
        SCREEN_COPY_ON();
    }
    if (last_key() != ESC) {
        MAKETEXT();
    } else {
        CLOSETABLES();
        DELETEWORK();
        G.FILETOERAS = " ";
    }
    G.ACTION = 1;
}
