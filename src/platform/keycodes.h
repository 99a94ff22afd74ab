// Key codes: the keyboard layer delivers one integer per keystroke.
// Characters come as their CP437 code (Enter 13, Esc 27, Space 32);
// the other keys as below. 0 means "no key".
#pragma once

constexpr int NO_KEY = 0;

constexpr int ESC = 27;
constexpr int ENTER = 13;
constexpr int SPACEBAR = 32;
constexpr int BACKSPACE = 8;
constexpr int TAB = 9;
constexpr int UP = 5;
constexpr int DOWN = 24;
constexpr int LEFT = 19;
constexpr int RIGHT = 4;
constexpr int PGUP = 18;
constexpr int PGDN = 3;
constexpr int HOME = 1;
constexpr int END = 6;
constexpr int INS = 22;
constexpr int DELE = 7;
constexpr int CTRL_HOME = 29;
constexpr int CTRL_END = 23;
constexpr int CTRL_PGUP = 31;
constexpr int CTRL_PGDN = 30;

constexpr int F1 = 28;
constexpr int F2 = -1;
constexpr int F3 = -2;
constexpr int F4 = -3;
constexpr int F5 = -4;
constexpr int F6 = -5;
constexpr int F7 = -6;
constexpr int F8 = -7;
constexpr int F9 = -8;
constexpr int F10 = -9;
