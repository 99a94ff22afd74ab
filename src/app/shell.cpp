/*
 * Runs the interactive program from start to end. MRTMENU fills the shared state, draws the
 * screen, builds the first file list and enters main_loop. The loop looks at G.ACTION to choose
 * the next step, and the steps steer it by setting that field. When it returns, QUITIT closes the
 * tables and says goodbye.
 */
#include "app/shell.h"

#include "app/cmdline.h"
#include "app/picker.h"
#include "app/run.h"
#include "core/constants.h"
#include "core/run_tables.h"
#include "core/state.h"
#include "options/output.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/failure.h"
#include "platform/field.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "screen/centerit.h"
#include "screen/chgattr.h"
#include "screen/frames.h"
#include "screen/mainscreen.h"
#include "zip/ziplist.h"
#include "zip/zipswitch.h"

namespace {
// The keys are bound for the options dialog and the run only. In the file list DSTUFF gets F7 and
// F8 as ordinary keys and runs the same two functions itself.
void bind_zip_keys() {
    bind_hotkey(F8, ACTIZIP);
    bind_hotkey(F7, SHOWZIP);
}

void unbind_zip_keys() {
    // After a run F8 may be unbound already, since the run drops it once the work table is being
    // filled.
    unbind_hotkey(F8);
    unbind_hotkey(F7);
}
}  // namespace

// Called for each picked file. It leaves the output names alone, as note_pick has just proposed
// them, and TYPE132 keeps the last width chosen. The zip keys bound here are released by main_loop
// after OUTPUT.
void reset_options() {
    G.ASCIIMAKE = "N";
    G.DBFKEEP = "N";
    G.SURNAMETOU = std::string(20, ' ');
    G.SURNAME = std::string(8, ' ');
    G.MKEY = 1;
    G.PRINTTYPE = PRINT_SCREEN;
    bind_zip_keys();
}

void AINIT() {}

void MRTMENU(const std::vector<std::string>& args) {
    PROC_SCOPE("MRTMENU");
    // The top row holds the main frame, so the field editor keeps off it; a
    // full field is left only with Enter or another exit key.
    field_status(false);
    field_confirm(true);

    // Wipes the whole shared state, so it has to come before the assignments below.
    G = SharedState{};
    G.ZIPACTIVE = false;
    G.STOPLETTER = " ";
    G.STOPPER = 1;
    G.LINECK = true;
    G.AKEY = 1;
    G.OWASC = "Y";
    G.OWDBF = "Y";
    G.WKEY = 1;
    G.TYPE132 = 1;
    G.AESTART = 1;
    G.ASTART = 1;
    G.MASKTOUSE = startup_mask(args);
    AINIT();
    G.FILETOERAS = " ";
    G.PGCTR = 1;
    G.NAMECTR = 0;
    G.LINECTR = 0;
    G.ASCIITOMAK = std::string(12, ' ');
    G.DBFTOMAKE = std::string(8, ' ');
    G.ASCIIWITH = "\"";
    G.DBFEXT = ".DBF";
    G.SURNAMETOU = std::string(20, ' ');
    G.ASCIIMAKE = "N";
    G.DBFKEEP = "N";
    G.PRINTTYPE = PRINT_SCREEN;
    G.SURNAME = std::string(8, ' ');
    G.ASCNAME = std::string(12, ' ');
    G.DBFNAME = std::string(12, ' ');

    cursor_show(false);
    MAIN1();
    // Needs the mask and a drawn screen, because its wait box puts back what was under it. It must
    // run before main_loop, as FILESELECT shows G.NEWONE.
    P_ARRAY(G.MASKTOUSE);
    draw_mask_line();
    ACTIZIP2();
    MAINSCRN();
    G.ACTION = ACTION_PICK;
    main_loop();
    cursor_show(true);
    QUITIT();
}

void main_loop() {
    for (;;) {
        switch (G.ACTION) {
        case ACTION_PICK: FILESELECT(); break;
        case ACTION_OPTIONS:
            reset_options();
            OUTPUT();
            unbind_zip_keys();
            break;
        case ACTION_RUN:
            bind_zip_keys();
            // Comes back with G.ACTION at ACTION_PICK, so the file list follows.
            MRT4();
            unbind_zip_keys();
            MAIN1();
            MAINSCRN();
            // Written after the redraw, which would otherwise paint over it.
            show_run_summary();
            // The run may have created files that match the mask, so the list is read again.
            P_ARRAY(G.MASKTOUSE);
            draw_mask_line();
            ACTIZIP2();
            break;
        // ACTION_QUIT ends the loop, as does a value not handled above.
        default: return;
        }
    }
}

void QUITIT() {
    PROC_SCOPE("QUITIT");
    close_tables();
    clear_screen();
    set_color("+W/GR");
    draw_box(8, 25, 14, 53, PBXFRAME(2));
    draw_shadow(8, 25, 14, 53);
    CENTERIT(10, "Thanks for using", 0);
    CENTERIT(11, "MRT PRINT", 0);
    CENTERIT(12, "HAGO! later...quintel.", 0);
    set_color(G.OLDCOLOR);
    clear_eol(23, 0);
    program_end(0);
}
