#include "engine/recloop.h"

#include "core/state.h"
#include "engine/getage.h"
#include "engine/outrec.h"
#include "engine/person.h"
#include "engine/run_steps.h"
#include "engine/workcursor.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/terminal.h"

namespace {

bool is_level0(std::string_view line) { return !line.empty() && line[0] == '0'; }

std::string first5(const std::string& entry) {
    std::string zip = entry.substr(0, 5);
    zip.resize(5, ' ');
    return zip;
}

// The zips that go into the output records: the first residence and benefit
// entries of the split lists, or the last zips of each kind of the marked list.
void add_output_records(NoteStyle style) {
    if (style == NoteStyle::Split)
        add_out_records(first5(note_entry(G.NOTEA, 1)), first5(note_entry(G.NOTEB, 1)));
    else add_out_records(G.RZIP1, G.BZIP1);
}

}  // namespace

void find_indi() {
    work_top();
    while (work_line().find("INDI") == std::string_view::npos) {
        work_skip(1);
        MRTABORT();  // ends the program once past the last record
        if (work_eof()) return;
    }
    work_skip(1);
}

void key_test() {
    flush_soon();  // keeps a real terminal's screen current during long loops
    if (key_waiting()) read_key_nowait();
}

bool loop_goes_on() { return !work_eof() && last_key() != ESC; }

void record_loop(const PersonLayout& layout) {
    while (loop_goes_on()) {
        std::string_view line = work_line();
        if (is_level0(line)) {
            if (line.substr(2, 4) == "TRLR") return;
            work_skip(1);
            key_test();
            continue;
        }
        G.NAMECTR = layout.namectr;
        read_person(layout.name_width);
        scan_notes(layout.notes, layout.count, layout.wide_blanks);
        G.PRINTIT = surname_passes(G.SURNAME, G.LNAME);
        if (G.PRINTIT) {
            layout.page_check();
            GETAGE(G.BDATE, G.DDATE);
            add_output_records(layout.notes);
            layout.lines();
        }
        CALCDONE();
        key_test();
    }
}
