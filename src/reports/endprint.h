// The end-of-run step and the user's output files.
#pragma once

// Ends the printout, makes the ASCII and .DBF files (nothing after Esc),
// deletes the work tables and sets G.ACTION to 1.
void ENDPRINT();
// Writes the user's ASCII and .DBF files from the run's tables.
void MAKETEXT();
