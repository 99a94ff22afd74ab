// The printed single-line layout with localities (132 or 160 columns) and
// the screen listing: the record loop of output paths 1 and 5.
#pragma once
#include <string>
#include <string_view>

// Page headers of the single-line layout: HDR132 at 132 columns, HDR at 160.
// Each prints five lines and sets LINECTR to 5 and adds 1 to PGCTR, but only
// when PRINTTYPE is above 3; otherwise it does nothing at all.
void HDR132();
void HDR();

// The main line of the person in G at the width TYPE132 (1 = 132, 2 = 160).
std::string single_main(int type132);
// A continuation line with a residence and a benefit entry.
std::string single_cont(int type132, std::string_view residence, std::string_view benefit);

// The record loop of paths 1 and 5, from the opened work table (cursor on
// record 1, printer set up on path 5): prints the first page header (path 5),
// sets the listing row to 5, finds the first INDI line, reads every person,
// and shows the "End of Listing" message when it is still due. The caller
// then ends the run with ENDPRINT.
void single_loop();
