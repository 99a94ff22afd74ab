// The zip list browser (F7): the zip database in key order, in a tall
// framed window over the main screen. It only shows; nothing is changed.
#pragma once

// Entry point of F7: keeps the caller's colour, runs SCRLZIP, restores it.
void SHOWZIP();
// Checks and opens the zip table, draws the window, runs the key loop and
// closes the window again.
void SCRLZIP();
