// The zip switch (F8) and its status text on the title row.
#pragma once

// Toggles G.ZIPACTIVE and rewrites the status.
void ACTIZIP();
// Writes the status for the current G.ZIPACTIVE.
void ACTIZIP2();

// The colour of the ON status and of the update pass's box: bright white on
// cyan, or black on bright white on a monochrome display.
const char* zip_on_color();
