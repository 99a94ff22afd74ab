// The headless backend for tests: the same screen and keyboard layer with no
// terminal I/O at all. Keys come from a script the test installs; the test
// reads the cell store ("platform/cells.h"). Until a terminal is started
// (terminal_start), the program runs headless.
#pragma once
#include <string_view>
#include <vector>

// Thrown when a wait needs a key and the script has none left, so that a
// test never hangs.
struct KeyScriptExhausted {};

// Fresh start for a test: blank cell store (attribute 7, cursor visible),
// colour "W/N,N/W" in colour mode, empty key buffer and script, no hot keys,
// beep count 0.
void headless_reset();
// In a list given to script_keys: a pause of one poll (script_hold(1)). A
// test for a waiting key that meets it finds none; a wait passes over it.
// Discarding pending keys (clear_keys, queue_keys) drops the script up to
// the next pause: keys before it count as typed ahead.
constexpr int SCRIPT_PAUSE = -1000;

// Appends keys to the script.
void script_keys(const std::vector<int>& keys);
// Appends the characters of a text (as their codes) to the script.
void script_text(std::string_view text);
// A pause in the script: the keys after it are typed only later, while the
// program runs on. Until then the key test without waiting sees no key for
// `polls` tests (a discard of pending keys counts as one), and a key wait
// ends the pause at once. Lets a test press a key in the middle of a loop.
void script_hold(int polls);
// Keys of the script not yet read.
size_t script_left();
// Number of beeps sounded since the reset.
int headless_beeps();

// Backend side (used by the keyboard layer).
int headless_read_key(bool wait);
void headless_note_beep();
void keys_reset();
