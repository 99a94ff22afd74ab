// Text centred on the 80-column screen.
#pragma once
#include <string>

// The column at which a text of that length starts: (80 - length) / 2 +
// adjust, the fraction dropped.
int centre_column(int length, int adjust = 0);
// Writes the text (CP437) at the row, centred and shifted right by adjust
// (left when negative), in the current colour.
void CENTERIT(int row, const std::string& text, int adjust = 0);
