#include "app/batch.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/run.h"
#include "core/constants.h"
#include "core/own_files.h"
#include "core/run_tables.h"
#include "core/state.h"
#include "engine/runwatch.h"
#include "engine/workcursor.h"
#include "options/tablecheck.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/csv.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/stdstreams.h"
#include "platform/terminal.h"
#include "zip/zipexport.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the summary line and the progress line count.
struct Tally {
    long read = 0;     // person records
    long written = 0;  // persons that passed the surname filter
    bool progress = false;
    Clock::time_point start;
    Clock::time_point shown;  // when the progress line was last drawn
};
Tally g_tally;

constexpr auto REDRAW = std::chrono::milliseconds(100);  // at most ten redraws a second

std::string with_commas(long n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The time since the start as minutes:seconds.
std::string elapsed(Clock::time_point now) {
    long secs = std::chrono::duration_cast<std::chrono::seconds>(now - g_tally.start).count();
    std::string sec = std::to_string(secs % 60);
    return std::to_string(secs / 60) + ":" + (sec.size() < 2 ? "0" : "") + sec;
}

void draw_progress(Clock::time_point now) {
    g_tally.shown = now;
    // The share is left out while the lines are still being counted.
    std::string share;
    if (line_total_known()) {
        long passed = G.TOTLINES > 0 ? work_recno() * 100 / G.TOTLINES : 0;
        share = std::to_string(std::min(passed, 100L)) + "%  ";
    }
    progress_show(share + with_commas(g_tally.read) + " persons  " + elapsed(now));
}

void on_zip_lines(long passed, long lines) {
    if (!g_tally.progress) return;
    Clock::time_point now = Clock::now();
    if (now - g_tally.shown < REDRAW) return;
    g_tally.shown = now;
    long share = lines > 0 ? passed * 100 / lines : 0;
    progress_show("zips " + std::to_string(share) + "%  " + elapsed(now));
}

void on_person() {
    ++g_tally.read;
    if (G.PRINTIT) ++g_tally.written;
    // The clock is read only every 256 persons: the loop runs per record.
    if (g_tally.progress && (g_tally.read & 255) == 0) {
        Clock::time_point now = Clock::now();
        if (now - g_tally.shown >= REDRAW) draw_progress(now);
    }
}

void on_listed(std::string_view line) {
    out_write(cp437_to_utf8(line));
    out_write("\n");
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The checks of the output names before anything is written; an error text,
// or empty when the names are fine.
std::string names_refused(const RunChoices& r) {
    for (const std::string* name : {&r.text_name, &r.dbf_name}) {
        if (name->empty()) continue;
        const char* option = name == &r.text_name ? "--text" : "--dbf";
        if (is_own_file(*name))
            return std::string(option) + " '" + *name + "' is a file of the program's own";
        if (r.existing == Existing::Refuse && file_exists(*name))
            return "'" + *name + "' exists: give --add to add to it or --replace to overwrite it";
    }
    // "Add to it" only into a file that takes the run's records, as the
    // options dialog checks it.
    if (r.existing == Existing::Add) {
        AddProblem problem;
        if (!r.dbf_name.empty() && file_exists(r.dbf_name))
            problem = table_output_problem(r.dbf_name);
        if (problem.what.empty() && csv_file_name(r.text_name) && file_exists(r.text_name))
            problem = csv_output_problem(r.text_name);
        if (!problem.what.empty()) return problem.what + " " + problem.so;
    }
    // Letter case aside: an existing file is found whatever its case.
    if (!r.text_name.empty() && upper(r.text_name) == upper(r.dbf_name))
        return "--text and --dbf name the same file '" + r.text_name + "'";
    return {};
}

std::string base_name(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The shared state as the start-up leaves it and the options dialog would
// record these choices.
void record_choices(const RunChoices& r) {
    G = SharedState{};
    G.READTHIS = r.source;
    G.FILETOUSE = base_name(r.source);
    G.PRINTTYPE = r.printtype;
    G.TYPE132 = r.type132;
    if (!r.text_name.empty()) {
        G.ASCIIMAKE = "Y";
        G.ASCNAME = r.text_name;
        G.ASCIIWITH = std::string(1, r.delimiter);
        G.OWASC = r.existing == Existing::Add && file_exists(r.text_name) ? "N" : "Y";
    }
    if (!r.dbf_name.empty()) {
        G.DBFKEEP = "Y";
        G.DBFNAME = r.dbf_name;
        G.OWDBF = r.existing == Existing::Add && file_exists(r.dbf_name) ? "N" : "Y";
    }
    G.SURNAMETOU = r.surname;
    G.SURNAMETOU.resize(20, ' ');
    G.SURNAME = r.surname;
    G.ZIPACTIVE = r.zips;
}

std::string summary(const RunChoices& r) {
    std::string files;
    for (const std::string* name : {&r.text_name, &r.dbf_name})
        if (!name->empty()) files += (files.empty() ? "" : ", ") + *name;
    return with_commas(g_tally.read) + " persons read, " + with_commas(g_tally.written) +
           " written; files made: " + (files.empty() ? "none" : files);
}

}  // namespace

int batch_run(const RunChoices& r) {
    if (std::string refused = names_refused(r); !refused.empty()) {
        err_line(refused);
        return 2;
    }
    if (r.printer_set) setenv("MRT_PRINTER", r.printer.c_str(), 1);
    fail_to_stderr();          // nobody answers a Retry: a failure ends the run
    terminal_batch_signals();  // Ctrl+C and SIGTERM end it through the program's ending

    record_choices(r);
    set_color("+W/B");  // the main screen's colour, as a dialog run has it
    g_tally = Tally{};
    g_tally.start = Clock::now();
    g_tally.shown = g_tally.start - REDRAW;  // the first line soon after the start
    g_tally.progress = !r.quiet && stderr_is_terminal();
    bool listing_out = r.printtype == PRINT_SCREEN && r.text_name.empty() && r.dbf_name.empty();
    watch_run({on_person, listing_out ? on_listed : nullptr, on_zip_lines});

    try {
        run_unattended();
    } catch (const KeyScriptExhausted&) {
        // Nothing in a batch run may wait for a key; should a step do so,
        // the run ends as after any failure rather than hang or abort.
        err_line("the run stopped at a question that needs the screen");
        program_end(3);
    } catch (const std::exception& e) {
        err_line(e.what());
        program_end(3);
    }

    watch_run({});
    progress_clear();
    if (!out_flush()) {
        err_line("standard output could not be written");
        return 3;
    }
    if (!r.quiet) err_line(summary(r));
    return 0;
}

int zips_list() {
    fail_to_stderr();
    write_zips_csv();
    if (!out_flush()) {
        err_line("standard output could not be written");
        return 3;
    }
    return 0;
}
