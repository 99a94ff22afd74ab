// The processing run and the helpers every record loop shares.
#pragma once

// The run: questions, work tables, load, zip pass, record loop, end of run.
// Always leaves G.ACTION = 1 (or ends the program when no INDI line exists).
void MRT4();
// Ends the program with the error screen when the work table's cursor stands
// past its last record during the search for the first INDI line.
void MRTABORT();
// Progress counter of printing runs; called once per person record.
void CALCDONE();

// Closes every open table and forgets the run's table handles.
void close_tables();
// Deletes the run's work tables MRT.DBF, MRT2.DBF, ASCTEMP.DBF and MRTDBF.DBF
// (those that exist).
void delete_work();
