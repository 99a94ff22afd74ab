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

struct Pass {
    Table* work = nullptr;
    TableReader lines;  // of work
    ZipDb* zips = nullptr;
    ZipSeen seen;
    ZipCounts c;
    long uncommitted = 0;  // pairs added since the last commit
    Clock::time_point last_commit;
};

void commit(Pass& p) {
    zipdb_commit(p.zips);
    p.uncommitted = 0;
    p.last_commit = Clock::now();
}

// Moves the work table one line on and counts the line passed.
void pass_line(Pass& p) {
    reader_skip(p.lines);
    ++p.c.ENTRYPROC;
    --p.c.ENTRY2PROC;
}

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

// The locality lines under one zip line; the line that ends the group is
// left for the main loop, so a zip line right after them starts a new group.
void learn_localities(Pass& p, const std::string& NEWZIP) {
    // The 55-character key: NEWZIP followed by NEWDESC.
    char key_text[ZIP_KEY_WIDTH];
    NEWZIP.copy(key_text, ZIP_WIDTH);
    const std::string_view key(key_text, ZIP_KEY_WIDTH);
    const std::string_view NEWDESC = key.substr(ZIP_WIDTH);
    while (!reader_eof(p.lines) && is_locality_line(reader_view(p.lines))) {
        copy_desc(reader_view(p.lines), key_text + ZIP_WIDTH);
        pass_line(p);
        while (!reader_eof(p.lines) && is_conc_line(reader_view(p.lines))) {
            join_desc(reader_view(p.lines), key_text + ZIP_WIDTH);
            pass_line(p);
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
        std::string_view line = reader_view(p.lines);
        if (is_zip_line(line)) {
            std::string NEWZIP = zip_of_line(line);
            char held[64];  // the line, kept past the step
            const size_t held_n = std::min(line.size(), sizeof held);
            std::copy_n(line.data(), held_n, held);
            pass_line(p);
            if (!reader_eof(p.lines) && is_conc_line(reader_view(p.lines))) {
                // The zip line goes on in CONC lines: the zip of the whole text.
                std::string text(held, held_n);
                while (!reader_eof(p.lines) && is_conc_line(reader_view(p.lines))) {
                    join_line(text, reader_view(p.lines));
                    pass_line(p);
                }
                NEWZIP = zip_of_line(text);
            }
            // A blank zip records nothing; its locality lines pass as others.
            if (!is_blank(NEWZIP)) learn_localities(p, NEWZIP);
        } else {
            pass_line(p);
        }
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
