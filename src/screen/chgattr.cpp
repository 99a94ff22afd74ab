/*
 * Checks the six numbers of a recolouring request before painting the rectangle, and builds box
 * shadows from two such requests.
 */
#include "screen/chgattr.h"

#include "platform/cells.h"

namespace {
// Going through a signed integer makes -1 become 255, which the range checks then refuse.
unsigned low_byte(double v) { return static_cast<unsigned>(static_cast<long long>(v)) & 0xFFu; }
}  // namespace

void chgattr_args(const std::vector<double>& args) {
    if (args.size() != 6) return;
    unsigned top = low_byte(args[0]), left = low_byte(args[1]), bottom = low_byte(args[2]),
             right = low_byte(args[3]), fore = low_byte(args[4]), back = low_byte(args[5]);
    if (top > 24 || left > 79 || bottom > 24 || right > 79 || fore > 15 || back > 7) return;
    set_rect_attr(static_cast<int>(top), static_cast<int>(left), static_cast<int>(bottom),
                  static_cast<int>(right), static_cast<uint8_t>(back * 16 + fore));
}

// Each strip is checked on its own: a box ending on row 24 loses the strip below it but can keep
// the one at its right.
void draw_shadow(int top, int left, int bottom, int right) {
    CHGATTR(top + 1, right + 1, bottom, right + 2, 6, 0);
    CHGATTR(bottom + 1, left + 2, bottom + 1, right + 2, 6, 0);
}
