/*
 * Centres text by its byte count, one CP437 byte filling one cell; 27 characters start at column
 * 26.
 */
#include "screen/centerit.h"

#include "platform/cells.h"

int centre_column(int length, int adjust) { return (SCREEN_COLS - length) / 2 + adjust; }

void CENTERIT(int row, const std::string& text, int adjust) {
    put_text(row, centre_column(static_cast<int>(text.size()), adjust), text);
}
