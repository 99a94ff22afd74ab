// Reading one person out of the work table, by the fixed line layout of a
// death-index block:
//   1 name ("1 NAME given/SURNAME/"), 2 birth event, 3 birth date,
//   4 birth place, 5 death event, 6 death date, 7 death place,
//   8 the Social Security number after a colon, 9 on: note lines.
// Lines are taken by position; their tags are never tested.
#pragma once
#include <string>
#include <string_view>

// Surname and given names of a name line.
struct NameParts {
    std::string lname;  // between the first and the last "/"; empty with fewer than two
    std::string fname;  // from column 8 to just before the first "/"; empty without one
};
NameParts name_parts(std::string_view line);

// The date of a DATE line: columns 8-18 without outer blanks, right-aligned in 11.
std::string date_text(std::string_view line);

// The 11 characters that begin two columns after the line's first ":"
// (columns 2-12 when there is no colon), blank-filled to 11.
std::string ss_text(std::string_view line);

// A name form: trailing blanks removed, then blanks added up to width
// (a longer text is not cut).
std::string pad_name(std::string_view text, size_t width);

// True when a person of this surname passes the surname filter: the filter
// (without trailing blanks) is empty, or it begins with the whole surname.
// So the filter SMITHSON lets SMITH through, SMITH does not let SMITHSON.
bool surname_passes(std::string_view filter, std::string_view lname);

// Reads lines 1-8 of the person at the cursor into G (LNAME, FNAME, CNAME,
// CNAME2, BDATE, BPLAC, DDATE, DPLAC, SS). CNAME and CNAME2 are made up to
// name_width characters (30, or 27 in the text-style layouts). Leaves the
// cursor on line 9, the first note line.
void read_person(size_t name_width);
