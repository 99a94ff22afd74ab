/*
 * Copies num_text_fast's temporary buffer into an owning string, at most 24 characters.
 */
#include "engine/numtext.h"

std::string num_text(long value, int width) {
    return std::string(num_text_fast(value, width).view());
}
