// The run's work tables: opening them for the record loop, closing them all
// and deleting them. Every step of a run that ends or hands its tables on
// goes through these, so the handles in G never outlive the tables.
#pragma once
#include <cstddef>
#include <string>

struct SourceLines;
struct Table;

// The set-up of a run's tables, in three steps around the making of the
// empty tables (CREATEIT) and the run's screens; the product, the tests and
// the benchmarks all go through it:
//   begin_work_load(source, behind); CREATEIT(); close_tables();
//   load_work_table(source, behind); [zip pass]; open_run_tables();
// The zip pass and the record loop both follow a load that runs behind.

// Before the tables are made: with `behind`, the source's lines are counted
// on a helper thread meanwhile.
void begin_work_load(const std::string& source, bool behind);

// Loads the text file at `source` into MRT.DBF, one line per record, its
// text converted to code page 437 from its character set (see
// platform/textcode.h). Without `behind` the load is done when this
// returns, G.TOTLINES is the number of lines and the tables are closed
// again; with it the load runs on a helper thread and the record loop
// follows the table while it grows (the table is the load's until
// close_tables() has waited for it), and the lines are still being counted:
// G.TOTLINES is -1 until line_total_known() finds the count ended. A
// character set whose line ends the bytes do not show (UTF-16) is always
// loaded whole first.
void load_work_table(const std::string& source, bool behind);

// Opens MRT.DBF for reading from start to end, following a load still
// running, on its first record (the zip pass and the record loop read it so).
Table* open_work_table();

// The number of the work table's lines, G.TOTLINES, once it is known:
// line_total_known() takes the count's result when it has ended, without
// waiting; line_total() waits for it.
bool line_total_known();
long line_total();

// Whether line r of the work table is its last (r == G.TOTLINES). While the
// count runs, the table is asked for a line after r instead, which waits for
// the load only until it has written that line or has ended.
bool work_line_is_last(long r);

// Width of a fixed-width text file's line (and of ASCTEMP.DBF's field).
constexpr int TEXT_LINE_WIDTH = 130;

// Whether any of the n work table lines at `line` (`width` bytes each,
// `stride` bytes apart) may be read again once the record loop has passed
// them: the lines of a note record, which a person's note pointer looks up
// anywhere in the file (engine/notestore) when they are read from MRT.DBF
// (see open_source_lines). True for every level-0 line that
// holds NOTE in any letter case (NOTE and SNOTE records among them), so
// never false for a note record. The record loop gives the lines it has
// passed back to the file system only until this answers true.
bool note_record_among(const char* line, size_t width, size_t stride, long n);

// Opens the record loop's tables: MRT.DBF for reading (following a load
// still running) with G.WORKREADER on its first record, MRTDBF.DBF when an
// ASCII or .DBF file is wanted; and, when the ASCII file is fixed-width, its
// lines as G.LINEOUT (see open_text_lines).
void open_run_tables();

// Whether the run writes fixed-width text lines: an ASCII file without a
// delimiter, and not a .CSV name.
bool text_lines_wanted();
// Starts the run's fixed-width lines in the temporary file beside the ASCII
// file (run_lines_path()), written by G.LINEOUT as the record loop makes
// them; the end of the run renames it over the user's file.
void open_text_lines();
// Where the run's fixed-width lines are written; empty when there are none.
const std::string& run_lines_path();

// Opens MRT.DBF once more for reading, following the load while it runs,
// for a reader that keeps near the record loop's cursor, a little ahead of
// it: the load goes on keeping pace with the record loop (a record this
// reader waits for is written all the same, see TableFeed::lead).
Table* open_work_follower();

// Opens MRT.DBF once more for reading, following the load while it runs:
// for reads that go ahead of the record loop's cursor. The load then no
// longer waits for the record loop to keep near it.
Table* open_work_reader();

// The run's source read once more from its start, its records as the load
// makes them (platform/source_lines.h, with each record's place when
// `keep_places`), for the note store: nullptr when its lines can only be
// read from MRT.DBF (a UTF-16 source, or one that is not a regular file).
// While the note store reads the source, no note record is read from
// MRT.DBF: the record loop gives back the pages of every line it has
// passed, and the load keeps its pace with the loop.
SourceLines* open_source_lines(bool keep_places);
// With `on`, the runs loaded from here on read their notes from MRT.DBF
// even where they could read the source (for the tests that compare the two).
void notes_from_work_table(bool on);

// Waits for a load still running (stopped early), ends the run's text lines,
// closes every open zip database and then every open table, and forgets the
// run's table handles.
void close_tables();

// Closes the run's own handles on the work table MRT.DBF (the load's and the
// record loop's) once the run has read it for the last time, so that it can
// be deleted while the other tables are closed. It is deleted next, so what
// the load wrote is not committed.
void close_work_table();

// Deletes the run's work tables MRT.DBF, ASCTEMP.DBF and MRTDBF.DBF (and an
// MRT2.DBF an earlier version left), the creation's TEMPLATE.DBF and
// MRTZIP.TMP, and the run's text lines (those that exist).
void delete_work();

// Makes every later ending of the program (a failure, the error routine's N,
// Ctrl+C, SIGTERM, SIGHUP) clean up after the run: a load still running is
// stopped, every table is dropped without committing (see tbl_drop_all),
// and the work tables and the temporary files beside the user's files are
// deleted, so the user's files stay as they were before the run.
void clean_up_at_program_end();
