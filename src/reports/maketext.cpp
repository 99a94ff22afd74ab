// The user's output files: the ASCII text file (fixed-width, delimited or,
// for a name ending in .CSV, CSV; new or added to) and the .DBF table (new
// or appended to), made from the run's output tables.
//
// A user's existing file is never deleted ahead of its replacement: the new
// content is written completely under a temporary name in the same folder
// and then renamed over the old file, so a kill, a crash or a full disk
// leaves either the old file or the new one. A table added to is copied
// beside it, the copy gets the new records and then replaces the table, so
// no reader ever sees a torn record. A program that ends in between (a
// failure, a signal) removes the temporary file; a signal that came while
// the new content was written stops the run before the rename.
#include <string>
#include <thread>

#include "core/run_tables.h"
#include "core/state.h"
#include "engine/run_screens.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/csv.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/lines.h"
#include "platform/quiet_thread.h"
#include "platform/table.h"
#include "platform/terminal.h"
#include "reports/endprint.h"

namespace {

std::string trimmed(const std::string& s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// A temporary file beside the target, removed again unless it was renamed
// over the target (also when the program ends on a failure: see
// note_temp_file).
struct TempBeside {
    std::string path;
    explicit TempBeside(const std::string& target) : path(temp_path_beside(target)) {
        note_temp_file(path);
    }
    bool renamed = false;
    ~TempBeside() {
        if (!renamed) delete_file(path);
        forget_temp_file(path);
    }
    // Makes the temporary file the target, unless the user has asked to stop.
    void replace(const std::string& target) {
        act_on_signals();
        rename_file(path, target);
        renamed = true;
    }
};

void add_lines(const std::string& text_path) {
    Table* t = tbl_open("ASCTEMP.DBF");
    lines_import(t, text_path);
    close_tables();
}

// The run's lines as the chosen kind of text file at `text_path`, the
// temporary file beside the user's: the fixed-width lines the record loop
// wrote there, or MRTDBF.DBF's records as delimited fields.
void write_run_lines(const std::string& text_path) {
    if (!text_lines_wanted())
        return lines_export_delimited("MRTDBF.DBF", text_path, G.ASCIIWITH[0]);
    if (run_lines_path() != text_path) rename_file(run_lines_path(), text_path);
}

void make_text_file() {
    std::string target = resolve_path(trimmed(G.ASCNAME));
    TempBeside temp(target);
    if (csv_file_name(target)) {
        // CSV whatever the delimiter: "Add to it" keeps the old file's bytes
        // and adds the rows, without a second header.
        if (G.OWASC == "Y") csv_export_table("MRTDBF.DBF", temp.path);
        else csv_export_table_after("MRTDBF.DBF", target, temp.path);
    } else if (G.OWASC == "Y") {
        write_run_lines(temp.path);
    } else {
        // Old lines first, then the run's lines, all as 130-character lines.
        add_lines(target);
        write_run_lines(temp.path);
        add_lines(temp.path);
        delete_file(temp.path);
        lines_export_fixed("ASCTEMP.DBF", temp.path);
    }
    temp.replace(target);
}

void make_table_file() {
    std::string target = trimmed(G.DBFNAME);
    if (G.OWDBF == "Y") {
        set_color("+w/g");
        put_text(12, 36, "    Creating .DBF file.    ");
        set_color(G.OLDCOLOR);
        flush_screen();
        rename_file("MRTDBF.DBF", target);
    } else {
        work_box("    Creating .DBF file.    ");
        set_color(G.OLDCOLOR);
        flush_screen();
        const std::string user = resolve_path(target);
        TempBeside copy(user);
        copy_file(user, copy.path);
        Table* added = tbl_open(copy.path);
        tbl_set_durable(added);
        tbl_append_from(added, "MRTDBF.DBF");
        close_tables();
        copy.replace(user);
        delete_file("MRTDBF.DBF");
    }
}

}  // namespace

void MAKETEXT() {
    PROC_SCOPE("MAKETEXT");
    // The work table goes while the other tables are closed and the user's
    // files are made: deleting a large file takes the system a while, and
    // nothing below uses it. Its handles are closed first, or the last close
    // would free its space on this thread. The deletion has ended when
    // MAKETEXT returns, before any later run can create the work table again.
    // (Signals stay with the program's own thread.)
    close_work_table();
    auto drop_work = quiet_thread<std::jthread>([] { delete_file("MRT.DBF"); });
    close_tables();
    if (G.ASCIIMAKE == "Y") {
        work_box("   Creating text files.    ");
        set_color(G.OLDCOLOR);
        flush_screen();
        make_text_file();
    }
    close_tables();
    delete_file("ASCTEMP.DBF");
    if (G.DBFKEEP == "Y") make_table_file();
    else delete_file("MRTDBF.DBF");
}
