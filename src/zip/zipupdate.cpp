#include "zip/zipupdate.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/run_tables.h"
#include "core/state.h"
#include "engine/runwatch.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/failure.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/table.h"
#include "platform/table_reader.h"
#include "platform/terminal.h"
#include "platform/zipindex.h"
#include "zip/zipline.h"
#include "zip/zipseen.h"
#include "zip/zipswitch.h"

namespace {
using Clock = std::chrono::steady_clock;

// The joined text of a line and its CONC lines is kept to this length: the
// markers and the zip stand near its start, and a note of endless CONC
// lines costs no more memory.
constexpr size_t ZIP_JOINED_MAX = 4096;

struct Pass {
    Table* work = nullptr;
    TableReader lines;  // of work
    ZipDb* zips = nullptr;
    ZipSeen seen;
    ZipCounts c;
    long uncommitted = 0;  // pairs added since the last commit
    Clock::time_point last_commit;
    char held[64];       // the line taken last, kept past the step
    std::string joined;  // the same with its CONC lines joined on
};

void commit(Pass& p) {
    zipdb_commit(p.zips);
    p.uncommitted = 0;
    p.last_commit = Clock::now();
}

// Moves the work table n lines on and counts the lines passed.
void pass_lines(Pass& p, long n) {
    reader_skip(p.lines, n);
    p.c.ENTRYPROC += n;
    p.c.ENTRY2PROC -= n;
}

void pass_line(Pass& p) { pass_lines(p, 1); }

bool at_conc_line(Pass& p) { return !reader_eof(p.lines) && is_conc_line(reader_view(p.lines)); }

// Between steps of the main loop, once another ZIP_LOOK_EVERY lines have
// passed: the line counts are redrawn, the screen shown when it is due, and
// a waiting key is read (only Esc has an effect, through the loop's test).
void look_at_screen_and_keys(Pass& p, long& next_look) {
    if (p.c.ENTRYPROC < next_look) return;
    next_look = p.c.ENTRYPROC + ZIP_LOOK_EVERY;
    draw_line_counts(p.c);
    if (run_watch().zip_lines) run_watch().zip_lines(p.c.ENTRYPROC, p.c.ZTOVERIFY);
    flush_soon();
    if (key_waiting()) read_key_nowait();
    if (p.uncommitted > 0 &&
        Clock::now() - p.last_commit >= std::chrono::duration<double>(ZIP_COMMIT_SECONDS))
        commit(p);
}

// Passes the lines that neither are nor begin a zip line, up to the next
// look at the screen; returns the mark of the line the cursor stops on
// (ZipMark::None when it stops at the look or at the end). The lines of the
// loaded block are read straight from it, the others one by one.
ZipMark pass_to_zip_mark(Pass& p, long next_look) {
    const long room = next_look - p.c.ENTRYPROC;
    if (const char* first = reader_fields_ahead(p.lines, room)) {
        ZipMark mark;
        pass_lines(p, find_zip_mark(first, p.lines.record_length, p.lines.width, room, mark));
        return mark;
    }
    for (long k = 0; k < room && !reader_eof(p.lines); ++k) {
        const ZipMark mark = zip_mark(reader_view(p.lines));
        if (mark != ZipMark::None) return mark;
        pass_line(p);
    }
    return ZipMark::None;
}

// The slow path of take_joined_line: the line is held, and CONC lines may
// follow.
std::string_view take_held_line(Pass& p, bool& joined, char* desc) {
    const std::string_view line = reader_view(p.lines);
    const size_t n = std::min(line.size(), sizeof p.held);
    std::copy_n(line.data(), n, p.held);
    pass_line(p);
    joined = at_conc_line(p);
    if (!joined) return std::string_view(p.held, n);
    p.joined.assign(p.held, n);
    for (; at_conc_line(p); pass_line(p)) {
        const std::string_view conc = reader_view(p.lines);
        if (p.joined.size() < ZIP_JOINED_MAX) join_line(p.joined, conc);
        if (desc) join_desc(conc, desc);
    }
    return p.joined;
}

// Takes the line at the cursor and the CONC lines after it, and returns the
// line's text with theirs joined on, as the reading of a person's notes
// joins them; `joined` says whether CONC lines followed. When desc is given,
// the CONC lines also join the locality there. The text stays valid until
// the next call, or, when no CONC line followed, until the reader moves its
// window.
inline std::string_view take_joined_line(Pass& p, bool& joined, char* desc = nullptr) {
    if (const char* two = reader_fields_ahead(p.lines, 2)) {
        // The usual case, the next line in the same block and no CONC line:
        // the line is taken where it lies.
        if (!is_conc_line(std::string_view(two + p.lines.record_length, p.lines.width))) {
            joined = false;
            pass_line(p);
            return std::string_view(two, p.lines.width);
        }
    }
    return take_held_line(p, joined, desc);
}

// The locality lines under one zip line. The line that ends the group is
// left for the main loop, so a zip line right after them starts a new group;
// but a CONT line whose marker only its CONC lines complete is taken with
// them: true then when it is a zip line, and `next` is its text.
bool learn_localities(Pass& p, const std::string& NEWZIP, std::string_view& next) {
    // The 55-character key: NEWZIP followed by NEWDESC.
    char key_text[ZIP_KEY_WIDTH];
    NEWZIP.copy(key_text, ZIP_WIDTH);
    const std::string_view key(key_text, ZIP_KEY_WIDTH);
    const std::string_view NEWDESC = key.substr(ZIP_WIDTH);
    while (!reader_eof(p.lines) && is_locality_line(reader_view(p.lines))) {
        copy_desc(reader_view(p.lines), key_text + ZIP_WIDTH);
        bool joined;
        const std::string_view text = take_joined_line(p, joined, key_text + ZIP_WIDTH);
        if (joined && has_note_marker(text)) {
            next = text;
            return is_zip_line(text);
        }
        if (!zipseen_has(p.seen, key)) {
            if (!zipdb_seek(p.zips, key)) {
                ++p.c.ZIPADD;
                ++p.c.NEWZCTR;
                draw_zip_counts(p.c);
                show_added_locality(NEWDESC);
                // The index takes the key at once: the same pair later in
                // the file is found.
                zipdb_append(p.zips, NEWZIP, NEWDESC);
                if (++p.uncommitted == ZIP_COMMIT_PAIRS) commit(p);
            }
            zipseen_add(p.seen, key);
        }
    }
    return false;
}

// The group of the line at the cursor, which bears `mark`, and the groups
// that follow it straight on.
void learn_groups(Pass& p, ZipMark mark) {
    bool joined;
    std::string_view text = take_joined_line(p, joined);
    // A line that only begins the marker is a zip line when CONC lines end it.
    if (mark == ZipMark::Begun && !(joined && is_zip_line(text))) return;
    for (;;) {
        const std::string NEWZIP = zip_of_line(text);
        // A blank zip records nothing; its locality lines pass as others.
        if (is_blank(NEWZIP) || !learn_localities(p, NEWZIP, text)) return;
    }
}
}  // namespace

ZipCounts zip_pass() {
    PROC_SCOPE("ZIPUPDATE");
    Pass p;
    zipseen_init(p.seen);
    p.work = open_work_table();  // following the load while it runs
    p.zips = zipdb_open(true);
    p.last_commit = Clock::now();
    p.c.CURRZCTR = zipdb_count(p.zips);
    // The box shows the number of lines from the start: a count still
    // running beside the load is waited for.
    p.c.ZTOVERIFY = G.TOTLINES < 0 ? line_total() : tbl_count(p.work);
    p.c.ENTRY2PROC = p.c.ZTOVERIFY;
    p.c.NEWZCTR = p.c.CURRZCTR;
    p.lines = tbl_reader(p.work);
    draw_zip_box(p.c);

    long next_look = ZIP_LOOK_EVERY;
    while (!reader_eof(p.lines) && last_key() != ESC) {
        const ZipMark mark = pass_to_zip_mark(p, next_look);
        if (mark != ZipMark::None) learn_groups(p, mark);
        look_at_screen_and_keys(p, next_look);
    }

    draw_line_counts(p.c);
    zipdb_close(p.zips);
    tbl_close(p.work);
    flush_screen();
    return p.c;
}

bool run_zip_pass() {
    std::string saved_color = get_color();
    set_color(zip_on_color());
    ScreenBuf under = save_rect(3, 23, 23, 76);
    zip_pass();
    set_color(saved_color);
    restore_rect(under);

    return last_key() == ESC;
}

bool zip_update() {
    if (!G.ZIPACTIVE) return false;
    // An Esc typed at an earlier prompt of the run must not cancel the pass:
    // queue one ordinary key (which empties the buffer) and read it back.
    queue_keys({SPACEBAR});
    read_key_nowait();
    return run_zip_pass();
}
