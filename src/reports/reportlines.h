// The person lines of the text-style and plain single-line layouts, from the
// person in G. Columns count from 1 after the margin. Each is built into
// `line`, whose room is kept from one person to the next.
#pragma once
#include <string>
#include <string_view>

// Text style, first line: CNAME (27) 1-27, "B:" 29-30, BDATE 32-42,
// "(" age ")" 46-49, birth state 52-53.
void vor_line1(std::string& line);
// Text style, second line: SS 1-11, "D:" 29-30, DDATE 32-42, death state 52-53.
void vor_line2(std::string& line);

// Text style with localities: each of the two lines followed by 5 blanks
// and a locality entry; a further entry on a line of its own after 58 blanks.
void vor_line1(std::string& line, std::string_view entry);
void vor_line2(std::string& line, std::string_view entry);
void vor_further_entry(std::string& line, std::string_view entry);

// Plain single line: CNAME (25) 1-25, SS 27-37, "(" birth state ")" 42-45,
// BDATE 47-57, "(" death state ")" 63-66, DDATE 68-78, "(" age ")" 82-85.
void mrt5_line(std::string& line);
