// Pieces shared by every page header of the printed reports.
#pragma once
#include <string>

// "SS Death Index - VOR CD Rom - Page: " + G.PGCTR in 4 columns, blanks, then
// "FILE: " + G.FILETOUSE without trailing blanks; the blanks make the line
// `width` long (none when the texts alone are as long or longer).
std::string title_line(int width);

// "- " repeated `count` times (kept until a ruler of another count is asked for).
const std::string& ruler_text(int count);
