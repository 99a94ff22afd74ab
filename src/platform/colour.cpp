/*
 * Turns colour strings into PC attribute bytes and holds the current setting. set_color splits the
 * string into pairs and computes both attributes once, so std_attr and enh_attr only return stored
 * values. The original string is kept beside them for get_color.
 */
#include "platform/colour.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {
std::string g_colors = "W/N,N/W";
uint8_t g_std = 0x07;
uint8_t g_enh = 0x70;
bool g_forced_mono = false;

// One side of a pair: colour bits and whether "+" was present.
int side_value(const std::string& side, bool& bright) {
    int v = 0;
    for (char ch : side) {
        switch (std::toupper(static_cast<unsigned char>(ch))) {
        case 'B': v |= 1; break;
        case 'G': v |= 2; break;
        case 'R': v |= 4; break;
        case 'W': v |= 7; break;
        case '+': bright = true; break;
        default: break;  // N, blanks and anything else add nothing
        }
    }
    return v;
}

std::vector<std::string> split(const std::string& s, char sep) {
    // Starts with one empty part, so even an empty string gives a part 0 that callers can index.
    std::vector<std::string> parts(1);
    for (char ch : s) {
        if (ch == sep) parts.emplace_back();
        else parts.back() += ch;
    }
    return parts;
}
}  // namespace

uint8_t color_pair_attr(const std::string& pair) {
    auto sides = split(pair, '/');
    bool fore_bright = false, back_bright = false;
    int fore = side_value(sides[0], fore_bright);
    int back = sides.size() > 1 ? side_value(sides[1], back_bright) : 0;
    // For "+w/r" the foreground is 7 with 8 added and the background 4 shifted to 0x40, which
    // makes 0x4F.
    return static_cast<uint8_t>((back_bright ? 0x80 : 0) | (back << 4) | (fore_bright ? 8 : 0) |
                                fore);
}

void set_color(const std::string& colors) {
    auto pairs = split(colors, ',');
    g_colors = colors;
    g_std = color_pair_attr(pairs[0]);
    g_enh = pairs.size() > 1 ? color_pair_attr(pairs[1]) : 0x70;
}

std::string get_color() { return g_colors; }
uint8_t std_attr() { return g_std; }
uint8_t enh_attr() { return g_enh; }

bool is_color() {
    if (g_forced_mono) return false;
    // NO_COLOR counts only when it is not empty. force_monochrome(false) does not override it.
    const char* no_color = std::getenv("NO_COLOR");
    return !(no_color && *no_color);
}

void force_monochrome(bool mono) { g_forced_mono = mono; }
