/*
 * Gives a frame's CP437 characters clockwise from the top left corner, or nine blanks for an
 * unknown type.
 */
#include "screen/frames.h"

#include "platform/cp437.h"

std::string PBXFRAME(int type) {
    switch (type) {
    case 1: return cp437("┌─┐│┘─└│ ");
    case 2: return cp437("╔═╗║╝═╚║ ");
    case 3: return cp437("╓─╖║╜─╙║ ");
    case 4: return cp437("╒═╕│╛═╘│ ");
    case 5: return cp437("█▀███▄██");
    default: return std::string(9, ' ');
    }
}
