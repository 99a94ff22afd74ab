// The processing run: the last questions, the work table, the zip pass and
// the hand-over to the record loop of the chosen output path.
#include "app/run.h"

#include <algorithm>
#include <string>

#include "core/constants.h"
#include "core/run_tables.h"
#include "core/state.h"
#include "engine/createit.h"
#include "engine/recloop.h"
#include "engine/run_screens.h"
#include "engine/single.h"
#include "options/output.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/lines.h"
#include "platform/printer.h"
#include "platform/table.h"
#include "platform/terminal.h"
#include "reports/endprint.h"
#include "reports/layouts.h"
#include "screen/punch.h"
#include "zip/zipupdate.h"

namespace {

// A question was cancelled: back to the file picker, nothing created.
void cancel_run() {
    G.ACTION = ACTION_PICK;
    set_color(G.OLDCOLOR);
}

// Printer width of the single-line layout with localities; false on Esc or
// "Quit" (TYPE132 then keeps its value).
bool ask_width() {
    G.OLDTYPE132 = G.TYPE132;
    std::vector<Prompt> prompts = width_box();
    PUNCHON();
    int choice = menu_to(prompts, G.TYPE132);
    PUNCHOFF();
    if (choice == 0 || choice == 3) {
        G.TYPE132 = G.OLDTYPE132;
        return false;
    }
    G.TYPE132 = choice;
    return true;
}

// Waits at the "Printer not ready" box until the printer is ready (true) or
// the user presses Esc (false).
bool printer_check() {
    while (!printer_ready()) {
        not_ready_box();
        cursor_show(false);
        int key = wait_key();
        cursor_show(true);
        if (key == ESC) return false;
    }
    return true;
}

// Pause question of the screen listing; false on Esc or "Quit".
bool ask_pause() {
    G.STOPLETTER = " ";
    G.STOPPER = 1;
    G.LINECK = true;
    std::vector<Prompt> prompts = pause_box();
    PUNCHON();
    int choice = menu_to(prompts, G.STOPPER);
    PUNCHOFF();
    if (choice == 0 || choice == 3) return false;
    G.STOPPER = choice;
    if (choice == 1) {
        G.LINECK = false;
        G.STOPLETTER = "N";
    }
    return true;
}

// Creates the work tables and starts loading the source file into MRT.DBF,
// one line per record; the work box stays on the screen. The zip pass and
// then the record loop read the table while the load goes on; the number of
// lines is counted from the source beforehand.
void fill_work_table() {
    const std::string source = G.READPATH.empty() ? resolve_path(G.READTHIS) : G.READPATH;
    begin_work_load(source, true);  // counts the lines while the tables are made
    work_box("    Creating work file.    ");
    CREATEIT();
    close_tables();
    put_text(12, 36, "    Filling work file.    ");
    flush_screen();
    set_color(G.OLDCOLOR);
    load_work_table(source, true);
}

// Empties the keyboard buffer and leaves a last key that is not Esc, so an
// Esc typed at a question does not stop the record loop.
void reset_keys() {
    queue_keys({SPACEBAR});
    read_key_nowait();
}

// Printer set-up of each printed layout: the pitch command and the margin.
struct PrinterSetup {
    std::string bytes;
    int margin;
};

PrinterSetup printer_setup() {
    using namespace std::string_literals;
    switch (G.PRINTTYPE) {
    case PRINT_VOR: return {"\x1b!\x00"s, 4};        // pica
    case PRINT_VOR_LOCALITIES: return {"\x0f"s, 7};  // condensed (SI)
    case PRINT_SINGLE: return {"\x1b!\x04"s, 7};     // condensed
    default:  // PRINT_SINGLE_LOCALITIES: 132 condensed, or 160 condensed elite
        return G.TYPE132 == 1 ? PrinterSetup{"\x1b!\x04"s, 1} : PrinterSetup{"\x1b!\x05"s, 4};
    }
}

void start_printer() {
    PrinterSetup setup = printer_setup();
    // The title a PDF printout carries: the layout and the source file.
    std::string file = G.FILETOUSE.substr(0, G.FILETOUSE.find_last_not_of(' ') + 1);
    printer_set_title(std::string(layout_menu_text(G.PRINTTYPE)) + " - " + file);
    printer_on();
    report_line(setup.bytes);
    set_margin(setup.margin);
}

void start_run() {
    G.PGCTR = 1;
    G.LINECK = false;
    G.PROCREC = 0;
    G.OLDCOLOR = get_color();
}

// The run once its questions are answered: work tables, load, zip pass,
// record loop and the end-of-run step.
void run_after_questions() {
    clean_up_at_program_end();
    fill_work_table();
    unbind_hotkey(F8);                                   // the zip switch is fixed from here on
    if (G.ZIPACTIVE && zip_update()) return ENDPRINT();  // cancelled with Esc

    abort_line();
    set_color(G.OLDCOLOR);
    if (G.PRINTTYPE != PRINT_SCREEN) {
        progress_box();
        screen_copy_off();
    }
    open_run_tables();
    reset_keys();
    G.NOTEA.assign(50, " ");
    G.NOTEB.assign(50, " ");

    if (G.PRINTTYPE != PRINT_SCREEN) start_printer();
    switch (G.PRINTTYPE) {
    case PRINT_VOR: return MRT2();
    case PRINT_VOR_LOCALITIES: return MRT3();
    case PRINT_SINGLE: return MRT5();
    default: break;
    }
    single_loop();
    ENDPRINT();
}

}  // namespace

void MRT4() {
    PROC_SCOPE("MRT4");
    forget_tag_read_persons();
    start_run();
    if (G.PRINTTYPE == PRINT_SINGLE_LOCALITIES && !ask_width()) return cancel_run();
    if (G.PRINTTYPE != PRINT_SCREEN && !printer_check()) return cancel_run();
    if (G.PRINTTYPE == PRINT_SCREEN && !ask_pause()) return cancel_run();
    run_after_questions();
}

void run_unattended() {
    PROC_SCOPE("MRT4");
    start_run();
    // The printer and the source are tried before any work table exists.
    while (G.PRINTTYPE != PRINT_SCREEN && !printer_ready()) fail_printer();
    { FileHandle source = open_file(resolve_path(G.READTHIS), FileMode::Read); }
    if (G.PRINTTYPE == PRINT_SCREEN) {  // the answer "Continuous"
        G.STOPLETTER = "N";
        G.STOPPER = 1;
        G.LINECK = false;
    }
    run_after_questions();
}

void show_run_summary() {
    const long persons = tag_read_persons();
    if (persons == 0) return;
    std::string count = std::to_string(persons);
    for (int at = int(count.size()) - 3; at > 0; at -= 3) count.insert(size_t(at), ",");
    const std::string text = count + " persons read from standard GEDCOM records";
    constexpr int PANEL_COL = 24, PANEL_WIDTH = 52;  // inside the right-hand box
    put_text(22, PANEL_COL + std::max(0, PANEL_WIDTH - int(text.size())) / 2, text);
}
