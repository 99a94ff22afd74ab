// The keyboard: a buffer of keystrokes (key codes of "platform/keycodes.h")
// filled from the terminal, or from a test's key script under the headless
// backend, plus keys queued by the program.
//
// Hot keys: a key code bound to a plain procedure. While the program waits
// for a key in wait_key() (and so in the menu, the field editor and the pick
// list, which all wait through it), a bound key is not delivered: its
// procedure runs and the wait goes on. key_waiting()/read_key_nowait() never
// run hot keys. A hot key whose procedure is running is not dispatched again
// until it returns (a nested F7 does not open a second zip list).
#pragma once
#include <vector>

using HotKeyProc = void (*)();

// Silent key wait: flushes the screen, waits for one keystroke (running hot
// keys meanwhile) and returns it; it is then also the last key.
int wait_key();
// The same wait without hot keys (the error routine's Y/N question).
int wait_key_plain();
// The last key read by wait_key() or read_key_nowait().
int last_key();
// Whether a keystroke is waiting; never waits, never runs hot keys.
bool key_waiting();
// Reads a waiting keystroke (it becomes the last key); NO_KEY when none.
int read_key_nowait();
// Discards every pending keystroke.
void clear_keys();
// Discards every pending keystroke, then queues the keys as if typed.
void queue_keys(const std::vector<int>& keys);

// Binds a key code to a procedure, replacing an earlier binding.
void bind_hotkey(int key, HotKeyProc proc);
void unbind_hotkey(int key);
// The procedure bound to a key, or nullptr.
HotKeyProc hotkey_of(int key);
// Runs a hot key's procedure and then puts the text cursor back as the
// procedure found it, position and visibility (wait_key runs bound keys so;
// a caller that handles such a key itself runs its procedure the same way).
void run_hotkey(HotKeyProc proc);
