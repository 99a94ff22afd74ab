// The pop-up message box, centred on the screen.
#pragma once
#include <string>
#include <vector>

// PATBOX(text1, ..., [keyword]): one to nine CP437 texts; the first that is
// exactly "ASK" or "MSG" sets the mode and ends the texts. Plain mode shows
// "< press a key >" in the bottom edge, waits for a key and removes the box;
// "ASK" offers " Yes "/" No  " and returns true for Yes; "MSG" leaves the
// box (and its colours) on the screen without waiting. More than 7 text
// lines or texts over 75 characters are cut to that, so the box stays on
// the screen. Returns true only for Yes in "ASK" mode.
bool patbox_args(const std::vector<std::string>& args);

template <class... S>
bool PATBOX(const S&... texts) {
    return patbox_args({std::string(texts)...});
}
