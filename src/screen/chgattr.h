// Repainting the colours of a screen rectangle, and drop shadows.
#pragma once
#include <type_traits>
#include <vector>

// CHGATTR(top, left, bottom, right, fore, back): sets every cell of the
// rectangle (corners included) to attribute back * 16 + fore, characters
// untouched. Called with other than six arguments it does nothing. Each
// argument is taken as a number (one that is not a number counts as 0, a
// fraction is truncated) and then as its low 8 bits unsigned; unless
// top <= 24, left <= 79, bottom <= 24, right <= 79, fore <= 15 and back <= 7
// on those values (so -1 fails and 256 passes as 0) it does nothing. An
// inverted rectangle changes nothing.
void chgattr_args(const std::vector<double>& args);

template <class T>
double chgattr_number(const T& v) {
    if constexpr (std::is_arithmetic_v<T>) return static_cast<double>(v);
    else return 0;
}
template <class... A>
void CHGATTR(const A&... args) {
    chgattr_args({chgattr_number(args)...});
}

// The drop shadow of a box from (top, left) to (bottom, right): attribute 6
// on the two columns to its right (rows top + 1 .. bottom) and on the row
// below it (columns left + 2 .. right + 2). Parts off the screen are skipped
// as CHGATTR skips them.
void draw_shadow(int top, int left, int bottom, int right);
