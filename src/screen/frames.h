// Frame strings for boxes (see draw_box in "platform/cells.h").
#pragma once
#include <string>

// The frame string of a type, in CP437: 1 single line, 2 double line,
// 3 double vertical/single horizontal, 4 single vertical/double horizontal
// (all four with a blank fill), 5 solid blocks (no fill); any other type
// gives nine blanks, which merely clears the rectangle.
std::string PBXFRAME(int type);
