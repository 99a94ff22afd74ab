// The boxes and texts that the processing run shows: its questions, the
// "Printer not ready" box, the work box, the progress box, the status line
// and the error screen of a source file without an INDI line.
#pragma once
#include <string>
#include <vector>

#include "platform/menu.h"

// Draws the width question box (colour "+W/GR") and returns its prompts.
std::vector<Prompt> width_box();
// Draws the pause question box (colour "+w/br+") and returns its prompts.
std::vector<Prompt> pause_box();
// Draws the "Printer not ready" box in "+w/r".
void not_ready_box();
// Draws the green work box in "+w/g" with `first` on row 12 and the two
// fixed lines below it; the colour stays "+w/g".
void work_box(const std::string& first);
// The progress box of printing runs, in the current colour.
void progress_box();
// Row 24: a line of 74 double bars from column 4 and "< Press ESC to abort >".
void abort_line();
// Clears the screen and writes the explanation of a source file without an
// INDI line from row 1; the cursor ends at the start of the next row.
void no_indi_screen();
// The first two lines of that explanation on standard error (batch runs).
void no_indi_to_stderr();
