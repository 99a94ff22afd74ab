// The screen listing of output path 1: 17 names a screen in rows 5-21,
// with a pause after each screen unless STOPLETTER is "N".
#pragma once
#include <string>

// The listing line of the person in G: first 21 characters of CNAME, 3
// blanks, SS, 3 blanks, BDATE (49 characters).
std::string listing_text();

// Shows the person in G at row PRTLINE and pauses when the screen is full;
// ends the listing when the cursor stands on the last record.
void list_step();

// The "End of Listing" message: blanks the rest of the list area and waits
// for a key, which becomes the run's last key. Shown at most once a run.
void end_listing();

// True when the end message is still due after the loop.
bool end_listing_due();

// The share of the status line left out while the lines were counted, drawn
// for the place the listing had then (waits for the count).
void settle_listing();
