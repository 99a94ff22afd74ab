// Runs without the screen, for scripts: a batch run of one file, and the zip
// table written out as CSV.
#pragma once
#include "app/cmdline.h"

// One processing run with the choices given, the same run the options dialog
// starts. Returns the exit status: 0 done, 2 bad use (an output file that
// exists without --add or --replace). A source without an INDI line ends
// the program with status 1, a file, table or printer failure with 3.
int batch_run(const RunChoices& choices);

// The zip table in key order on standard output: a "zip,locality" header,
// then one CSV record per zip record (UTF-8). Returns the exit status.
int zips_list();
