#include "engine/recloop.h"

#include "core/state.h"
#include "engine/gedline.h"
#include "engine/getage.h"
#include "engine/outrec.h"
#include "engine/person.h"
#include "engine/run_steps.h"
#include "engine/workcursor.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/terminal.h"

namespace {

// A record line that begins a person.
bool is_person_record(std::string_view line) { return record_tag(line) == "INDI"; }

// Steps over the lines of a record that is not a person, up to the next
// record line.
void skip_record() {
    while (!work_eof() && !is_record_line(work_line())) work_skip(1);
}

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

bool find_indi() {
    work_top();
    while (work_line().find("INDI") == std::string_view::npos) {
        work_skip(1);
        MRTABORT();  // ends the program once past the last record
        if (work_eof()) return false;
    }
    const bool person = is_record_line(work_line()) && is_person_record(work_line());
    work_skip(1);
    return person;
}

void key_test() {
    flush_soon();  // keeps a real terminal's screen current during long loops
    if (key_waiting()) read_key_nowait();
}

bool loop_goes_on() { return !work_eof() && last_key() != ESC; }

namespace {
void loop_over_records(const PersonLayout& layout, bool at_person) {
    bool in_person = at_person;  // the lines at the cursor belong to an INDI record
    while (loop_goes_on()) {
        std::string_view line = work_line();
        const bool record_start = is_record_line(line);
        if (record_start || !in_person) {
            if (record_start) {
                if (is_trailer_line(line)) return;
                in_person = is_person_record(line);
                work_skip(1);
            }
            if (!in_person) skip_record();  // HEAD, FAM, NOTE, SOUR, ...: stepped over whole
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
}  // namespace

void record_loop(const PersonLayout& layout, bool at_person) {
    loop_over_records(layout, at_person);
    settle_progress();
}
