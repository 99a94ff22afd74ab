// Steps every record loop of a run shares.
#pragma once

// Ends the program with the error screen when the work table's cursor stands
// past its last record during the search for the first INDI line.
void MRTABORT();
// Progress counter of printing runs; called once per person record.
void CALCDONE();
