// Reading one person out of the work table, by the fixed line layout of a
// death-index block:
//   1 name ("1 NAME given/SURNAME/"), 2 birth event, 3 birth date,
//   4 birth place, 5 death event, 6 death date, 7 death place,
//   8 the Social Security number after a colon, 9 on: note lines.
// Lines are taken by position; their tags are never tested.
#pragma once
#include <cstring>
#include <string>
#include <string_view>

#include "engine/workcursor.h"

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

// Sets LNAME and FNAME and the name forms made of them: CNAME ("LNAME,
// FNAME") and CNAME2 ("LNAME FNAME"), made up to name_width characters (30,
// or 27 in the text-style layouts).
void set_names(std::string_view lname, std::string_view fname, size_t name_width);

// The first lines of a person's block as the layout test read them: enough
// for the fixed reading, or for the reading by tags to begin with. They
// stay valid until the cursor reads the next line.
struct BlockHead {
    static constexpr size_t MAX_LINES = 6;
    std::string_view lines[MAX_LINES];
    size_t n = 0;                        // lines held
    char copies[MAX_LINES][LINE_WIDTH];  // where lines read one by one are kept
    std::string_view line(size_t i) const { return lines[i]; }
};

// Whether line i (from 0) of a block, a work table line, begins as the
// death-index layout wants: lines 1, 2, 3, 5 and 6 begin "1 NAME",
// "1 BIRT", "2 DATE", "1 DEAT" and "2 DATE"; line 4, the birth place, may
// begin as it likes.
inline bool fits_layout(size_t i, std::string_view line) {
    constexpr const char* LAYOUT[BlockHead::MAX_LINES] = {"1 NAME", "1 BIRT", "2 DATE",
                                                          nullptr,  "1 DEAT", "2 DATE"};
    return !LAYOUT[i] || std::memcmp(line.data(), LAYOUT[i], 6) == 0;
}

// The layout test: reads lines 1-6 of the block at the cursor into `head`
// and is true when lines 1, 2, 3, 5 and 6 begin "1 NAME", "1 BIRT",
// "2 DATE", "1 DEAT" and "2 DATE" (the death-index layout). It stops early,
// false, at a line that does not begin so (that line is held) or at a record
// line or the end of the table (which stays at the cursor). The cursor
// stands after the lines held.
bool read_block_head(BlockHead& head);

// The person of a block in the death-index layout, read by position: name,
// birth date, birth place and death date from lines 1, 3, 4 and 6 of
// `head`, the death place and the Social Security number from lines 7 and 8
// at the cursor (stepping past the end of the table yields blank lines).
// Sets LNAME, FNAME, CNAME, CNAME2, BDATE, BPLAC, DDATE, DPLAC and SS, and
// leaves the cursor on line 9, the first note line.
void read_fixed(const BlockHead& head, size_t name_width);
