// The scrolling pick list with a key callback.
#pragma once
#include <string>
#include <vector>

// Callback modes.
constexpr int AC_IDLE = 0;    // the cursor moved (or nothing happened) and no key is waiting
constexpr int AC_TOP = 1;     // a move above the first entry was refused
constexpr int AC_BOT = 2;     // a move below the last entry was refused
constexpr int AC_EXCEP = 3;   // a key the list does not handle itself (see last_key())
constexpr int AC_NOITEM = 4;  // the list has no entry
// Callback answers.
constexpr int AC_ABORT = 0;    // close; the list returns 0
constexpr int AC_SELECT = 1;   // close; the list returns the current entry's number
constexpr int AC_CONTINU = 2;  // go on

// (mode, current entry from 1, window row of the entry from 0) -> answer
using PickCallback = int (*)(int mode, int entry, int row);

// Shows the entries in the window rows top..bottom, columns left..right, the
// current one in the enhanced colour, and scrolls as needed; the cursor is
// hidden meanwhile. The start entry is cut to 1..count and the start row to
// the window; the row moves when the entries above or below do not fill the
// window from it. The list handles Up, Down, PgUp, PgDn (a window), Ctrl+PgUp
// and Ctrl+PgDn (first, last), Ctrl+Home and Ctrl+End (top or bottom row);
// every other key goes to the callback as AC_EXCEP. After a handled key the
// callback gets AC_TOP/AC_BOT for a refused move, otherwise AC_IDLE once no
// key is waiting; it is not called before the first key. Without a callback
// Enter selects and Esc aborts. The callback may redraw or rebuild the
// entries; the list redraws itself after it.
// Returns the chosen entry's number, or 0.
int pick_list(int top, int left, int bottom, int right, const std::vector<std::string>& entries,
              PickCallback callback, int start_entry, int start_row);
