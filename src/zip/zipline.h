// Reading the zip notes out of one work-table line (LINER, 60 characters).
// A note block looks like
//     1 NOTE Zip Code: 62106
//     2 CONT DEARBORN
//     2 CONT COLUMBIA
// and each CONT line under a zip line names one locality of that zip. Other
// programs' GEDCOM files carry the same notes in note records and in notes
// whose lines are all CONT lines, so a CONT line that is itself a marker of
// the notes (a zip line, a kind or the skip marker) is no locality, and a
// CONC line joins its text to the line before it.
#pragma once
#include <string>
#include <string_view>

constexpr int ZIP_WIDTH = 5;    // ZIPMRT
constexpr int DESC_WIDTH = 50;  // ZIPDESC
constexpr int ZIP_KEY_WIDTH = ZIP_WIDTH + DESC_WIDTH;

// The line holds "Zip Code:" anywhere, written exactly so.
bool is_zip_line(std::string_view line);
// The 5 characters that begin two positions after the line's first ":",
// blank-padded when the line ends earlier.
std::string zip_of_line(std::string_view line);
// Characters 3-6 read "CONT", letters in any case (after the blanks or tabs
// of an indented line).
bool is_cont_line(std::string_view line);
// The same for "CONC".
bool is_conc_line(std::string_view line);
// A CONT line under a zip line that names a locality: its text holds none
// of the markers "Death Residence", "Death Benefit", "Zip Code:" and "The
// state listed".
bool is_locality_line(std::string_view line);
// Characters 8-57 (after any indent): the locality, 50 characters,
// blank-padded.
std::string desc_of_line(std::string_view line);
// The same written into 50 characters at out (no allocation per line).
void copy_desc(std::string_view line, char* out);
// Joins the text of a CONC line to the locality of 50 characters at out,
// after its last non-blank character, cut at 50.
void join_desc(std::string_view conc_line, char* out);
// The text of a line with the text of a CONC line after it joined on (the
// line's trailing blanks removed first).
void join_line(std::string& text, std::string_view conc_line);
// Nothing but blanks (an empty text counts as blank).
bool is_blank(std::string_view text);
