// The processing run: the last questions, the work table, the zip pass and
// the hand-over to the record loop of the chosen output path.
#pragma once

// The run: questions, work tables, load, zip pass, record loop, end of run.
// Always leaves G.ACTION = 1 (or ends the program when no INDI line exists).
void MRT4();
