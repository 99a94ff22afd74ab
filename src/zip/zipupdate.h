// The zip update pass of a run: learns new (zip, locality) pairs.
#pragma once
#include "zip/zipbox.h"

// The pass redraws its line counts and tests the keyboard once every this
// many lines (at the end of the step of the main loop that reaches them):
// asking the terminal for a key costs a system call, and 256 lines pass in
// well under a millisecond, so the user sees no difference.
constexpr long ZIP_LOOK_EVERY = 256;

// The pass commits the zip table (and then writes its index) whenever this
// many pairs were added since the last commit, or, at the next look at the
// screen, when a second has passed since then and some pair was added: a
// program killed during the pass loses at most the pairs of the last step.
constexpr long ZIP_COMMIT_PAIRS = 65536;
constexpr double ZIP_COMMIT_SECONDS = 1.0;

// Runs only when G.ZIPACTIVE. Returns true when the user cancelled it with
// Esc: the run must then end at once through ENDPRINT (its caller's step,
// as the end of a run sits above this pass).
bool zip_update();

// The pass after the key reset: in the box colour, with the screen under the
// box saved and restored; true when it was cancelled with Esc.
bool run_zip_pass();

// The pass itself, without the key reset, the colour and the screen
// restore around it: opens the work table and the zip database, draws the
// progress box, scans every line (until Esc), closes the tables and returns
// the final counts. The box stays on the screen.
ZipCounts zip_pass();
