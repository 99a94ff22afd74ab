// The key parser: terminal byte strings to key codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keycodes.h"
#include "platform/keyparse.h"

namespace {
// Decodes a whole byte string as if nothing more followed.
std::vector<int> decode(std::string bytes) {
    std::vector<int> keys;
    while (!bytes.empty()) {
        KeyParse k = parse_key(bytes, true);
        EXPECT_GT(k.used, 0u) << "complete input must always be consumed";
        if (k.used == 0) break;
        if (k.key != NO_KEY) keys.push_back(k.key);
        bytes.erase(0, k.used);
    }
    return keys;
}

struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> keys;
};
}  // namespace

TEST(KeyParse, TableOfTerminalSequences) {
    const std::vector<Case> cases = {
        {"plain letters", "aZ5", {'a', 'Z', '5'}},
        {"Enter as CR and LF", "\r\n", {ENTER, ENTER}},
        {"Backspace as DEL and BS", "\x7f\x08", {BACKSPACE, BACKSPACE}},
        {"Esc alone", "\x1b", {ESC}},
        {"Esc Esc", "\x1b\x1b", {ESC, ESC}},
        {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {UP, DOWN, RIGHT, LEFT}},
        {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {UP, DOWN, RIGHT, LEFT}},
        {"Home End xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {HOME, END, HOME, END}},
        {"Home End vt/tmux", "\x1b[1~\x1b[4~", {HOME, END}},
        {"Home End rxvt", "\x1b[7~\x1b[8~", {HOME, END}},
        {"Ins Del", "\x1b[2~\x1b[3~", {INS, DELE}},
        {"PgUp PgDn", "\x1b[5~\x1b[6~", {PGUP, PGDN}},
        {"Ctrl+PgUp/PgDn xterm", "\x1b[5;5~\x1b[6;5~", {CTRL_PGUP, CTRL_PGDN}},
        {"Ctrl+Home/End xterm", "\x1b[1;5H\x1b[1;5F", {CTRL_HOME, CTRL_END}},
        {"Ctrl+Home/End tmux", "\x1b[1;5~\x1b[4;5~", {CTRL_HOME, CTRL_END}},
        {"Ctrl+Shift+PgDn still Ctrl", "\x1b[6;6~", {CTRL_PGDN}},
        {"Shift+PgUp is PgUp", "\x1b[5;2~", {PGUP}},
        {"Ctrl keys rxvt",
         "\x1b[5^\x1b[6^\x1b[7^\x1b[8^",
         {CTRL_PGUP, CTRL_PGDN, CTRL_HOME, CTRL_END}},
        {"Shift keys rxvt", "\x1b[5$", {PGUP}},
        {"Ctrl+Home SS3 with modifier", "\x1bO5H", {CTRL_HOME}},
        {"Ctrl+arrows are arrows", "\x1b[1;5A\x1bOa\x1b[b", {UP, UP, DOWN}},
        {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {F1, F2, F3, F4}},
        {"F1-F5 vt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {F1, F2, F3, F4, F5}},
        {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {F6, F7, F8, F9, F10}},
        {"F1-F5 Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {F1, F2, F3, F4, F5}},
        {"F keys with modifiers", "\x1b[1;2P\x1b[18;5~", {F1, F7}},
        {"keypad Enter and digits", "\x1bOM\x1bOp\x1bOy", {ENTER, '0', '9'}},
        {"F11/F12 and unknown are dropped", "\x1b[23~\x1b[24~\x1b[99~x", {'x'}},
        {"private CSI replies dropped", "\x1b[?1;2cq", {'q'}},
        {"Esc then a letter", "\x1bx", {ESC, 'x'}},
        {"UTF-8 to CP437", "\xc3\xa9\xc3\x84", {0x82, 0x8E}},
        {"UTF-8 outside CP437 dropped", "\xe2\x82\xacz", {'z'}},
        {"NUL dropped", std::string("\0a", 2), {'a'}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

TEST(KeyParse, UnfinishedSequencesWaitForMoreBytes) {
    for (std::string partial : {"\x1b", "\x1b[", "\x1b[5", "\x1b[1;5", "\x1bO", "\x1b[[", "\xc3"}) {
        EXPECT_EQ(parse_key(partial, false).used, 0u) << partial.size();
    }
    // Once the Esc delay is over, an unfinished escape is the Esc key and the
    // rest is read again as keys of its own.
    EXPECT_EQ(decode("\x1b["), (std::vector<int>{ESC, '['}));
}

TEST(KeyParse, ConsoleCtrlState) {
    EXPECT_EQ(with_ctrl(PGUP, true), CTRL_PGUP);
    EXPECT_EQ(with_ctrl(PGDN, true), CTRL_PGDN);
    EXPECT_EQ(with_ctrl(HOME, true), CTRL_HOME);
    EXPECT_EQ(with_ctrl(END, true), CTRL_END);
    EXPECT_EQ(with_ctrl(UP, true), UP);
    EXPECT_EQ(with_ctrl(PGUP, false), PGUP);
}
