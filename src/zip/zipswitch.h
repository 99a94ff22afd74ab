// The zip switch (F8) and its status text on the title row.
#pragma once

// Toggles G.ZIPACTIVE and rewrites the status.
void ACTIZIP();
// Writes the status for the current G.ZIPACTIVE.
void ACTIZIP2();
