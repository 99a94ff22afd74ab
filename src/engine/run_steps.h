// Steps every record loop of a run shares.
#pragma once

// Ends the program with the error screen when the work table's cursor stands
// past its last record during the search for the first INDI line.
void MRTABORT();
// Progress counter of printing runs; called once per person record. While
// the work table's lines are still being counted the share is left out.
void CALCDONE();
// At the start of a record loop: the progress screen is new, its share not
// drawn yet.
void progress_begins();
// At the end of a record loop: the shares left out while the lines were
// counted are drawn, for the place the loop had then (waits for the count).
void settle_progress();
