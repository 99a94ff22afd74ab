// The run's work tables: opening them for the record loop, closing them all
// and deleting them. Every step of a run that ends or hands its tables on
// goes through these, so the handles in G never outlive the tables.
#pragma once
#include <string>

struct Table;

// Starts filling `work` from the text file at `source` on a helper thread;
// the run's record loop follows the table while it grows. The table is the
// load's until close_tables() has waited for it.
void load_work_behind(Table* work, const std::string& source);

// Opens the record loop's tables: MRT.DBF for reading (following a load
// still running), MRTDBF.DBF when an ASCII or .DBF file is wanted, and
// MRT2.DBF when the ASCII file is fixed-width.
void open_run_tables();

// Waits for a load still running (stopped early), closes every open zip
// database and then every open table, and forgets the run's table handles.
void close_tables();

// Deletes the run's work tables MRT.DBF, MRT2.DBF, ASCTEMP.DBF and MRTDBF.DBF,
// and the creation's TEMPLATE.DBF and MRTZIP.TMP (those that exist).
void delete_work();

// Makes every later ending of the program (a failure, the error routine's N,
// Ctrl+C, SIGTERM, SIGHUP) clean up after the run: a load still running is
// stopped, every table is dropped without committing (see tbl_drop_all),
// and the work tables and the temporary files beside the user's files are
// deleted, so the user's files stay as they were before the run.
void clean_up_at_program_end();
