// The progress box of the zip update pass, drawn over the main screen's
// right-hand panel (rows 3-23, columns 23-76).
#pragma once
#include <string_view>

// The counts of one pass.
struct ZipCounts {
    long CURRZCTR = 0;    // records in the zip table when the pass starts
    long ZTOVERIFY = 0;   // lines in the work table
    long ENTRYPROC = 0;   // lines passed so far
    long ENTRY2PROC = 0;  // lines still to pass
    long ZIPADD = 0;      // pairs added by this pass
    long NEWZCTR = 0;     // CURRZCTR + ZIPADD
};

// The whole box with all six counts, in the current colour.
void draw_zip_box(const ZipCounts& c);
// Redraws the two line counts (entries processed, entries to process).
void draw_line_counts(const ZipCounts& c);
// Redraws the two zip counts (zips added, new zip count).
void draw_zip_counts(const ZipCounts& c);
// Row 19: the locality of the pair added last (its first 49 characters).
void show_added_locality(std::string_view desc);
