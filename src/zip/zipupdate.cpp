#include "zip/zipupdate.h"

#include <string>

#include "app/state.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/failure.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/table.h"
#include "platform/terminal.h"
#include "platform/zipindex.h"
#include "reports/endprint.h"
#include "zip/zipline.h"
#include "zip/zipswitch.h"

namespace {
struct Pass {
    Table* work = nullptr;
    ZipDb* zips = nullptr;
    ZipCounts c;
};

// The line counts are written to the screen every 256 lines and at the end:
// the terminal shows the screen at most every 30 ms, so the user sees the
// same, and the pass keeps the speed of a plain scan of the lines.
constexpr long REDRAW_EVERY = 256;

// Moves the work table one line on and counts the line passed.
void pass_line(Pass& p) {
    tbl_next(p.work);
    ++p.c.ENTRYPROC;
    --p.c.ENTRY2PROC;
    if (p.c.ENTRYPROC % REDRAW_EVERY == 0) {
        draw_line_counts(p.c);
        flush_soon();
    }
}

// The locality lines under one zip line; the line that ends the group is
// left for the main loop, so a zip line right after them starts a new group.
void learn_localities(Pass& p, const std::string& NEWZIP) {
    std::string key = NEWZIP + std::string(DESC_WIDTH, ' ');
    while (!tbl_eof(p.work) && is_cont_line(tbl_view(p.work, 0))) {
        std::string NEWDESC = desc_of_line(tbl_view(p.work, 0));
        key.replace(ZIP_WIDTH, DESC_WIDTH, NEWDESC);
        if (!zipdb_seek(p.zips, key)) {
            ++p.c.ZIPADD;
            ++p.c.NEWZCTR;
            draw_zip_counts(p.c);
            show_added_locality(NEWDESC);
            // The index takes the key at once: the same pair later in the
            // file is found.
            zipdb_append(p.zips, NEWZIP, NEWDESC);
        }
        pass_line(p);
    }
}
}  // namespace

ZipCounts zip_pass() {
    PROC_SCOPE("ZIPUPDATE");
    Pass p;
    p.work = tbl_open_read("MRT.DBF");
    p.zips = zipdb_open(true);
    p.c.CURRZCTR = zipdb_count(p.zips);
    p.c.ZTOVERIFY = tbl_count(p.work);
    p.c.ENTRY2PROC = p.c.ZTOVERIFY;
    p.c.NEWZCTR = p.c.CURRZCTR;
    tbl_top(p.work);
    draw_zip_box(p.c);

    while (!tbl_eof(p.work) && last_key() != ESC) {
        std::string_view line = tbl_view(p.work, 0);
        if (is_zip_line(line)) {
            std::string NEWZIP = zip_of_line(line);
            pass_line(p);
            // A blank zip records nothing; its locality lines pass as others.
            if (!is_blank(NEWZIP)) learn_localities(p, NEWZIP);
        } else {
            pass_line(p);
        }
        // Any key is read here; only Esc has an effect (the loop's test).
        if (key_waiting()) read_key_nowait();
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

    if (last_key() != ESC) return false;
    ENDPRINT();
    return true;
}

bool ZIPUPDATE() {
    if (!G.ZIPACTIVE) return false;
    // An Esc typed at an earlier prompt of the run must not cancel the pass:
    // queue one ordinary key (which empties the buffer) and read it back.
    queue_keys({SPACEBAR});
    read_key_nowait();
    return run_zip_pass();
}
