// The three printed layouts with report passes of their own:
//   MRT2  "VOR text style, no localities"     two lines a person, header HDR2
//   MRT3  "VOR text style, with localites"    two lines and one per further locality, HDR3
//   MRT5  "Single line format, no localities" one line a person, HDR5
// Each is called with the work table open (cursor on record 1), the output
// tables open, printer output on with its set-up bytes sent and margin set.
// Each reads the whole work table once, prints, appends the output records
// of every reported person, and ends the run by calling ENDPRINT.
#pragma once

void MRT2();
void MRT3();
void MRT5();

// The pass of the layout for PRINTTYPE 2, 3 or 4 without the end of the run:
// MRT2, MRT3 and MRT5 are this pass followed by ENDPRINT.
void layout_pass(int printtype);

// Page headers: each prints one header, sets LINECTR (6 for HDR2, else 5)
// and adds 1 to PGCTR.
void HDR2();
void HDR3();
void HDR5();
