#include "engine/recloop.h"

#include "core/state.h"
#include "engine/gedline.h"
#include "engine/getage.h"
#include "engine/notestore.h"
#include "engine/outrec.h"
#include "engine/person.h"
#include "engine/run_steps.h"
#include "engine/tagahead.h"
#include "engine/tagread.h"
#include "engine/textcopy.h"
#include "engine/workcursor.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/terminal.h"

namespace {

// Steps over the lines of a record that is not a person, up to the next
// record line.
void skip_record() {
    while (!work_eof() && !is_record_line(work_line())) work_skip(1);
}

// The first five characters of an entry, blank-filled to five.
struct Zip5 {
    char text[5] = {' ', ' ', ' ', ' ', ' '};
    explicit Zip5(std::string_view entry) {
        copy_text(text, entry.data(), std::min<size_t>(entry.size(), 5));
    }
    std::string_view view() const { return {text, sizeof text}; }
};

// The zips that go into the output records: the first residence and benefit
// entries of the split lists, or the last zips of each kind of the marked list.
void add_output_records(NoteStyle style) {
    if (style == NoteStyle::Split)
        add_out_records(Zip5(note_entry(G.NOTEA, 1)).view(), Zip5(note_entry(G.NOTEB, 1)).view());
    else add_out_records(G.RZIP1, G.BZIP1);
}

long g_tag_persons = 0;
TagValues g_tag_values;  // a person read here by its tags
TextViews g_note_texts;  // the note texts of a person read by its tags
TextLines g_note_lines;  // their note lines

}  // namespace

long tag_read_persons() { return g_tag_persons; }
void forget_tag_read_persons() { g_tag_persons = 0; }

void read_person(size_t name_width, NoteStyle style, NoteCount count, bool wide_blanks) {
    BlockHead head;
    const long first = work_recno();
    if (read_block_head(head)) {
        read_fixed(head, name_width);
        scan_notes(style, count, wide_blanks);
        return;
    }
    ++g_tag_persons;
    long end = 0;
    TagValueViews values;
    if (tag_ahead_take(first, end, values, g_note_texts)) {
        work_skip(end - work_recno());
    } else {
        tag_ahead_pause();
        read_by_tags(head, g_tag_values);
        values = views_of(g_tag_values, g_note_texts);
        tag_ahead_resume(work_recno());
    }
    tag_values_into_g(values, name_width);
    note_line_forms(g_note_texts, g_note_lines);
    scan_note_lines(g_note_lines, style, count, wide_blanks);
}

bool find_indi() {
    work_top();
    while (work_line().find("INDI") == std::string_view::npos) {
        work_skip(1);
        MRTABORT();  // ends the program once past the last record
        if (work_eof()) return false;
    }
    const bool person = is_record_line(work_line()) && is_indi_record(work_line());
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
    note_records_forget();  // tables of a run that ended early are closed already
    // The blocks read by their tags are read ahead on a helper from the
    // first one on; a loop left by the program's end stops it.
    tag_ahead_begin();
    struct Ending {
        ~Ending() { tag_ahead_abandon(); }
    } ending;
    progress_begins();
    bool in_person = at_person;  // the lines at the cursor belong to an INDI record
    while (loop_goes_on()) {
        std::string_view line = work_line();
        const bool record_start = is_record_line(line);
        if (record_start || !in_person) {
            if (record_start) {
                if (is_trailer_line(line)) break;
                in_person = is_indi_record(line);
                work_skip(1);
            }
            if (!in_person) {  // HEAD, FAM, NOTE, SOUR, ...: stepped over whole
                // Records already read ahead (by the helper, or for the
                // persons' notes) are passed at once.
                work_skip(tag_ahead_skip_to(work_recno()) - work_recno());
                skip_record();
            }
            key_test();
            continue;
        }
        G.NAMECTR = layout.namectr;
        read_person(layout.name_width, layout.notes, layout.count, layout.wide_blanks);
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
    tag_ahead_end();
    note_records_end();
}
}  // namespace

void record_loop(const PersonLayout& layout, bool at_person) {
    loop_over_records(layout, at_person);
    settle_progress();
}
