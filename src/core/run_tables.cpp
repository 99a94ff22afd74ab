#include "core/run_tables.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/own_files.h"
#include "core/state.h"
#include "platform/csv.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/lines.h"
#include "platform/source_lines.h"
#include "platform/table.h"
#include "platform/table_feed.h"
#include "platform/textcode.h"
#include "platform/zipindex.h"

namespace {

// The load of the work table when it runs on a helper thread beside the
// record loop: the loop reads each line once the load has written it.
LinesImportBehind* g_load = nullptr;
TableFeed* g_load_feed = nullptr;
Table* g_load_table = nullptr;              // MRT.DBF as that load fills it, until closed
LinesCountBehind* g_counting = nullptr;     // the count of the source's lines
std::string g_counted;                      // the source counted
TextCode g_counted_code = TextCode::Bytes;  // and its character set
bool g_code_read = false;                   // that set read for this run's load, not yet taken
std::string g_lines_path;                   // the run's fixed-width text lines
// The source of the work table's lines, while the note store may read it in
// place of the table (open_source_lines); empty when it cannot.
std::string g_source;
TextCode g_source_code = TextCode::Bytes;
size_t g_source_width = 0;
bool g_notes_from_table = false;  // notes_from_work_table

// Waits for a load still running (stopped early when the run is over) and
// reports its failure.
void end_load() {
    if (!g_load) return;
    LinesImportBehind* load = g_load;
    g_load = nullptr;
    lines_import_finish(load, true);
}

// Whether the text holds NOTE in any letter case. Most lines hold no O at
// all, which eight bytes at a time tell at once.
bool holds_note(const char* s, size_t n) {
    constexpr uint64_t ONES = 0x0101010101010101ULL, HIGHS = 0x8080808080808080ULL;
    constexpr uint64_t CASE = 0x2020202020202020ULL, O8 = 0x6F6F6F6F6F6F6F6FULL;  // 'o'
    bool o = false;
    size_t j = 0;
    for (uint64_t w; !o && j + 8 <= n; j += 8) {
        std::memcpy(&w, s + j, 8);
        const uint64_t x = (w | CASE) ^ O8;  // a zero byte where an O or o stands
        o = ((x - ONES) & ~x & HIGHS) != 0;
    }
    for (; !o && j < n; ++j) o = (s[j] | 0x20) == 'o';
    if (!o) return false;
    for (size_t k = 0; k + 4 <= n; ++k)
        if ((s[k] | 0x20) == 'n' && (s[k + 1] | 0x20) == 'o' && (s[k + 2] | 0x20) == 't' &&
            (s[k + 3] | 0x20) == 'e')
            return true;
    return false;
}

bool is_blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string trimmed(const std::string& s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

}  // namespace

bool note_record_among(const char* line, size_t width, size_t stride, long n) {
    for (long i = 0; i < n; ++i, line += stride) {
        if (line[0] != '0' && line[0] != ' ' && line[0] != '\t') continue;  // most lines
        size_t at = 0;
        while (at < width && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at < width && line[at] == '0' && holds_note(line + at + 1, width - at - 1)) return true;
    }
    return false;
}

void begin_work_load(const std::string& source, bool behind) {
    if (g_counting) lines_count_finish(g_counting);  // left by a run that ended early
    // The source's character set is read once, here, for the count and the load.
    g_counted = source;
    g_counted_code = source_text_code(source);
    g_code_read = true;
    g_counting = behind && !text_code_hides_line_ends(g_counted_code)
                     ? lines_count_start(source, g_counted_code)
                     : nullptr;
}

void load_work_table(const std::string& source, bool behind) {
    // The text is code page 437 from here on. Where the character set hides
    // the line ends in its bytes, the lines are counted after the load.
    const TextCode code =
        g_code_read && g_counted == source ? g_counted_code : source_text_code(source);
    g_code_read = false;
    if (text_code_hides_line_ends(code) && behind) {
        if (g_counting) lines_count_finish(g_counting);
        g_counting = nullptr;
        behind = false;
    }
    Table* work = tbl_open("MRT.DBF");
    g_source.clear();
    if (!g_notes_from_table && source_lines_possible(source, code)) {
        g_source = source;
        g_source_code = code;
        g_source_width = size_t(tbl_field(work, 0).width);
    }
    if (!behind) {
        lines_import(work, source, code);
        G.TOTLINES = tbl_count(work);
        close_tables();
        return;
    }
    delete g_load_feed;
    g_load_feed = new TableFeed;
    g_load = lines_import_start(work, source, g_load_feed, code);
    g_load_table = work;
    g_counted = source;
    g_counted_code = code;
    G.TOTLINES = -1;  // the record loop starts while the count goes on
    line_total_known();
}

bool line_total_known() {
    if (G.TOTLINES >= 0) return true;
    long lines = -1;
    if (g_counting) {
        if (!lines_count_poll(g_counting, lines)) return false;
        g_counting = nullptr;
    }
    // A count that could not read the file is made again here, where the
    // error routine can offer its Retry.
    G.TOTLINES = lines >= 0 ? lines : lines_count(g_counted, g_counted_code);
    return true;
}

long line_total() {
    if (G.TOTLINES < 0 && g_counting) {
        long lines = lines_count_finish(g_counting);
        g_counting = nullptr;
        G.TOTLINES = lines >= 0 ? lines : lines_count(g_counted, g_counted_code);
    }
    line_total_known();
    return G.TOTLINES;
}

bool work_line_is_last(long r) {
    if (line_total_known()) return r == G.TOTLINES;
    return tbl_has_record(G.WORKTABLE, r) && !tbl_has_record(G.WORKTABLE, r + 1);
}

namespace {
// MRT.DBF opened for reading, following a load still running.
Table* open_work_following() {
    Table* work = tbl_open_read("MRT.DBF");
    if (g_load) tbl_follow(work, g_load_feed, G.TOTLINES);
    return work;
}

// Whether MRTDBF.DBF only becomes the user's .DBF file by its new name: no
// delimited text file or CSV file is made from it, and its records are not
// added to an old table ("Add to it").
bool output_table_kept_as_is() {
    const bool read_for_text = G.ASCIIMAKE == "Y" && !text_lines_wanted();
    return G.DBFKEEP == "Y" && G.OWDBF == "Y" && !read_for_text;
}
}  // namespace

Table* open_work_follower() { return open_work_following(); }

Table* open_work_reader() {
    // A reader ahead of the record loop: the load no longer keeps pace with
    // the record loop, or this reader would wait for it at every block.
    if (g_load) tbl_feed_unpace(g_load_feed);
    return open_work_following();
}

SourceLines* open_source_lines(bool keep_places) {
    if (g_source.empty()) return nullptr;
    return source_lines_open(g_source, g_source_code, g_source_width, keep_places);
}

void notes_from_work_table(bool on) { g_notes_from_table = on; }

Table* open_work_table() {
    Table* work = open_work_following();
    tbl_stream_reads(work);
    tbl_top(work);
    return work;
}

void open_run_tables() {
    G.WORKTABLE = open_work_table();
    // The record loop is the run's last pass over the work table, which is
    // deleted at the end of the run.
    // The load may run ahead of it by a while of the loop's work (when the
    // load is held up) that stays well inside the page cache.
    // Note records are read again from the table only when the source
    // itself cannot be read for them.
    tbl_drop_behind(G.WORKTABLE, g_source.empty() ? note_record_among : nullptr, 128 << 20);
    G.WORKREADER = tbl_reader(G.WORKTABLE);
    if (G.ASCIIMAKE == "Y" || G.DBFKEEP == "Y") {
        G.OUTTABLE = tbl_open("MRTDBF.DBF");
        // Only appended to: its blocks are written on a helper thread, off
        // the record loop's path.
        if (output_table_kept_as_is()) tbl_drop_written(G.OUTTABLE);
        else tbl_stream_appends(G.OUTTABLE);
    }
    g_lines_path.clear();
    if (text_lines_wanted()) open_text_lines();
}

bool text_lines_wanted() {
    const std::string name = trimmed(G.ASCNAME);
    return G.ASCIIMAKE == "Y" && is_blank(G.ASCIIWITH) && !name.empty() && !csv_file_name(name);
}

void open_text_lines() {
    g_lines_path = temp_path_beside(resolve_path(trimmed(G.ASCNAME)));
    note_temp_file(g_lines_path);
    G.LINEOUT = fixed_lines_open(g_lines_path, TEXT_LINE_WIDTH);
}

const std::string& run_lines_path() { return g_lines_path; }

void close_tables() {
    end_load();
    // The output table's last records are written while the text lines' last
    // block is, rather than after it.
    if (G.OUTTABLE) tbl_hand_over_appends(G.OUTTABLE);
    if (FixedLinesOut* lines = G.LINEOUT) {
        G.LINEOUT = nullptr;  // gone also when the error routine ends the program
        try {
            fixed_lines_close(lines);
        } catch (...) {  // an ending that unwinds (tests) leaves no torn file either
            delete_file(g_lines_path);
            throw;
        }
    }
    zipdb_close_all();  // each with its index, before the tables
    tbl_close_all();
    g_load_table = nullptr;
    G.WORKTABLE = G.OUTTABLE = nullptr;
    G.WORKREADER = {};
}

void close_work_table() {
    end_load();
    if (Table* t = std::exchange(g_load_table, nullptr)) tbl_close_unsaved(t);
    if (Table* t = std::exchange(G.WORKTABLE, nullptr)) {
        G.WORKREADER = {};
        tbl_close(t);
    }
}

void delete_work() {
    g_source.clear();
    for (const std::string& name : work_file_names()) delete_file(name);
    if (!g_lines_path.empty()) {
        delete_file(g_lines_path);
        forget_temp_file(g_lines_path);
        g_lines_path.clear();
    }
}

void clean_up_at_program_end() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    at_program_end([] {
        if (g_load) lines_import_abandon(g_load);
        g_load = nullptr;
        if (G.LINEOUT) fixed_lines_abandon(G.LINEOUT);
        G.LINEOUT = nullptr;
        tbl_drop_all();
        g_load_table = nullptr;
        G.WORKTABLE = G.OUTTABLE = nullptr;
        G.WORKREADER = {};
        delete_work();
        remove_temp_files();
    });
}
