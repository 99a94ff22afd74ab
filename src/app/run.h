// The processing run: the last questions, the work table, the zip pass and
// the hand-over to the record loop of the chosen output path.
#pragma once

// The run: questions, work tables, load, zip pass, record loop, end of run.
// Always leaves G.ACTION = ACTION_PICK (or ends the program when no INDI line exists).
void MRT4();
// The same run with its questions answered by the shared state, for a run
// without the screen: the width is TYPE132's, a printer that is not ready
// and a source that cannot be read go to the error routine before anything
// is made, and the screen listing runs without pauses. Nothing waits for a
// key.
void run_unattended();

// After a run, on the main screen: when persons were read by their tags,
// the line "1,234 persons read from standard GEDCOM records" at the foot of
// the right-hand panel (row 22), centred.
void show_run_summary();
