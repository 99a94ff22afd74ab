// Colour settings from colour strings: "fore/back,fore/back,...". The first
// pair is the standard colour, the second the enhanced colour (highlighted
// prompt, list entry, edited field); further pairs are accepted and ignored.
// Letters are bits: B 1, G 2, R 4, W all three, N none, in either case, in
// any order ("BR" = "RB" = magenta). "+" brightens its pair's colour: in the
// foreground it adds 8, in the background it sets bit 7 (shown as a bright
// background). A string without a second pair gives the enhanced colour
// black on white.
#pragma once
#include <cstdint>
#include <string>

// Sets the colour setting; the string is kept as given.
void set_color(const std::string& colors);
// The current setting, as it was set: set_color(get_color()) restores it.
std::string get_color();
uint8_t std_attr();  // attribute of the standard colour
uint8_t enh_attr();  // attribute of the enhanced colour
// Attribute of one "fore/back" pair.
uint8_t color_pair_attr(const std::string& pair);

// Whether the display shows colour; tests may force monochrome.
bool is_color();
void force_monochrome(bool mono);
