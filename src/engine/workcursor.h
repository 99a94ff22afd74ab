// The reading cursor of the work table MRT.DBF, as the record loops see it:
// one 60-character line per record, read from top to bottom.
#pragma once
#include <string_view>

// Width of a work table line.
constexpr int LINE_WIDTH = 60;

// The current line (field LINER); 60 blanks once the cursor is past the end.
std::string_view WORKLINE();
// Moves the cursor forward by n records (never past the end).
void WORKSKIP(long n = 1);
// True once the cursor stands past the last record.
bool WORKEOF();
// Record number of the cursor, counted from 1 (number of records + 1 past the end).
long WORKRECNO();
// Moves the cursor to the first record.
void WORKTOP();
