// Numbers as text: right-aligned in a fixed width; a number that does not
// fit is shown as that many asterisks (an age of 100 in 2 columns is "**").
#pragma once
#include <string>

std::string NUMTEXT(long value, int width);
