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
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

constexpr int ZIP_WIDTH = 5;    // ZIPMRT
constexpr int DESC_WIDTH = 50;  // ZIPDESC
constexpr int ZIP_KEY_WIDTH = ZIP_WIDTH + DESC_WIDTH;

// The line holds "Zip Code:" anywhere, written exactly so.
bool is_zip_line(std::string_view line);
// Whether a line is a zip line or may become one: a note's line that ends
// in the first characters of "Zip Code:" ("Zip Co") is one when a CONC
// line after it completes the marker ("de: 12345").
enum class ZipMark {
    None,
    Whole,  // the line holds "Zip Code:"
    Begun,  // it does not, and its text ends in "Z" .. "Zip Code" (then blanks)
};
ZipMark zip_mark(std::string_view line);
// Of the n lines of `width` characters at `first`, `stride` bytes apart: the
// index of the first that bears a mark (n when none does), and its mark.
long find_zip_mark(const char* first, size_t stride, size_t width, long n, ZipMark& mark);
// The 5 characters that begin two positions after the line's first ":",
// blank-padded when the line ends earlier.
std::string zip_of_line(std::string_view line);
// Characters 3-6 (after any indent) read the tag of four capitals, letters
// in any case.
bool line_tag_is_slow(std::string_view line, const char* tag);
inline bool line_tag_is(std::string_view line, const char* tag) {
    if (line.size() < 6 || line[0] == ' ' || line[0] == '\t') return line_tag_is_slow(line, tag);
    // The usual unindented line: the four letters at once. Clearing bit 5
    // turns a small letter into its capital and leaves a capital as it is;
    // no other byte becomes a capital letter by it.
    uint32_t have, want;
    std::memcpy(&have, line.data() + 2, 4);
    std::memcpy(&want, tag, 4);
    return (have & 0xDFDFDFDFu) == want;
}
// Characters 3-6 read "CONT", letters in any case (after the blanks or tabs
// of an indented line).
inline bool is_cont_line(std::string_view line) { return line_tag_is(line, "CONT"); }
// The same for "CONC".
inline bool is_conc_line(std::string_view line) { return line_tag_is(line, "CONC"); }
// The text holds one of the markers of the notes: "Death Residence",
// "Death Benefit", "Zip Code:" or "The state listed".
bool has_note_marker(std::string_view text);
// A CONT line under a zip line that names a locality: it holds no marker.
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
