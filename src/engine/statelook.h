// Two-letter state code of a place line.
#pragma once
#include <string>
#include <string_view>

// The code of the last entry of the state table whose text occurs in the
// line (case counts); two blanks when none does.
std::string STATELOOK(std::string_view line);
// The same code without a copy (a view of the table's text).
std::string_view state_code(std::string_view line);
