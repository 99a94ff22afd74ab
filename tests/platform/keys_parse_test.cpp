// The key parser: terminal byte strings to key codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/keycodes.h"
#include "platform/keyparse.h"

namespace {
// Decodes a whole byte string as if nothing more followed.
std::vector<int> decode(std::string bytes) {
    std::vector<int> keys;
    while (!bytes.empty()) {
        // The true says that no more bytes will come, so a lone Esc is settled as the ESC key
        // instead of being held for a longer sequence.
        KeyParse k = parse_key(bytes, true);
        EXPECT_GT(k.used, 0u) << "complete input must always be consumed";
        // With nothing consumed the string would never get shorter and the loop would not end, so
        // the failure above is recorded and decoding stops.
        if (k.used == 0) break;
        // A dropped sequence gives NO_KEY but still has a length in k.used. It adds nothing to the
        // result, yet its bytes are erased below like those of a key.
        if (k.key != NO_KEY) keys.push_back(k.key);
        bytes.erase(0, k.used);
    }
    return keys;
}

// One row of a table test. The bytes are a std::string because a row may hold a NUL, which needs
// an explicit length, and may be built from parts; what names the row when it fails.
struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> keys;
};
}  // namespace

TEST(KeyParse, TableOfTerminalSequences) {
    // In the rows with a modifier, the number after the semicolon is one plus a bit sum, Shift
    // being 1 and Ctrl 4. So 5 is Ctrl, 6 is Ctrl+Shift and 2 is Shift: "5;5~" gives CTRL_PGUP,
    // "6;6~" still gives CTRL_PGDN, and "5;2~" is plain PGUP.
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
        {"sub-parameters are passed over", "\x1b[5;5:1~\x1b[1;5:3H", {CTRL_PGUP, CTRL_HOME}},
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

// Each broken sequence is followed by "x": it must vanish whole, and the
// key after it must come through unchanged.
TEST(KeyParse, BrokenSequencesAreNoKeyAndNothingOfThemIsRead) {
    // The wrapping numbers are 2^32 plus a valid one: 4294967299 would become 3 (Del) in 32 bits,
    // 4294967317 would become 21 (F10), and the modifier 4294967301 would become 5 (Ctrl). The row
    // with 000003 shows that the count of digits matters, not just the value.
    const std::vector<Case> cases = {
        {"number wrapping to Del", "\x1b[4294967299~", {}},
        {"number wrapping to F10", "\x1b[4294967317~", {}},
        {"far too many digits", "\x1b[" + std::string(40, '9') + "~", {}},
        {"six digits, even with the value 3", "\x1b[000003~", {}},
        {"overlong modifier", "\x1b[1;4294967301H", {}},
        {"overlong rxvt form", "\x1b[4294967299$", {}},
        {"overlong SS3 modifier", "\x1bO4294967301H", {}},
        {"five numbers", "\x1b[3;1;1;1;1~", {}},
        {"long numbers past the fourth", "\x1b[1;1;1;1;99999;99999;99999~", {}},
        {"many empty numbers", "\x1b[21;;;;;;;;;;~", {}},
        {"the key's number in a late place", "\x1b[;;;;;;;;;;3~", {}},
        {"SS3 with two numbers", "\x1bO1;5H", {}},
        {"intermediate byte", "\x1b[3 ~", {}},
        {"parameter after an intermediate", "\x1b[ 3~", {}},
        {"private marker inside", "\x1b[3?~", {}},
        {"private reply", "\x1b[?3~", {}},
        {"Esc breaks a sequence off and begins the next", "\x1b[3\x1b[B", {DOWN}},
        {"Esc after SS3", "\x1bO\x1b[B", {DOWN}},
        {"Esc after the console's ESC [ [", "\x1b[[\x1b[B", {DOWN}},
        {"a control byte inside is a key of its own", "\x1b[2\r", {ENTER}},
        {"UTF-8 overlong forms", "\xc1\x81\xe0\x80\x80", {}},
        {"UTF-8 surrogate and past Unicode", "\xed\xa0\x80\xf4\x90\x80\x80", {}},
        {"UTF-8 invalid lead bytes", "\xff\xf8\x80", {}},
        {"UTF-8 broken off by Esc", "\xc3\x1b[B", {DOWN}},
    };
    for (const Case& c : cases) {
        std::vector<int> want = c.keys;
        // If the parser gave up early on "\x1b[3 ~", its tail would show up as extra keys in front
        // of this 'x'; if it took too much, the 'x' itself would be missing.
        want.push_back('x');
        EXPECT_EQ(decode(c.bytes + "x"), want) << c.what;
    }
}

// Every key sequence cut after every byte: it waits for the rest while more
// may come, and once the Esc delay is over it is dropped whole (only a lone
// Esc is the Esc key); a sequence that begins next still decodes.
TEST(KeyParse, SequencesCutAtEveryByte) {
    const std::vector<std::pair<std::string, int>> sequences = {
        {"\x1b[3~", DELE},          {"\x1b[21~", F10},
        {"\x1b[6;5~", CTRL_PGDN},   {"\x1b[1;5H", CTRL_HOME},
        {"\x1b[5;5:1~", CTRL_PGUP}, {"\x1b[5^", CTRL_PGUP},
        {"\x1b[5$", PGUP},          {"\x1bOA", UP},
        {"\x1bO5H", CTRL_HOME},     {"\x1b[[E", F5},
        {"\xc3\xa9", 0x82},         {"\xe2\x96\x91", 0xB0},
    };
    for (const auto& [seq, key] : sequences) {
        // The whole sequence has to decode first, or the cuts below would prove nothing. The
        // messages leave out the first byte, which for most rows is a raw Esc.
        ASSERT_EQ(decode(seq), std::vector<int>{key}) << seq.substr(1);
        // The cuts run from one byte to one short of the whole: "\x1b[3~" is tried as "\x1b",
        // "\x1b[" and "\x1b[3".
        for (size_t cut = 1; cut < seq.size(); ++cut) {
            std::string head = seq.substr(0, cut);
            std::string what = seq.substr(1) + " cut at " + std::to_string(cut);
            // With complete false, a used of 0 means the parser is waiting: the bytes stay where
            // they are until more arrive.
            EXPECT_EQ(parse_key(head, false).used, 0u) << what;
            bool lone_esc = head == "\x1b";
            EXPECT_EQ(decode(head), lone_esc ? std::vector<int>{ESC} : std::vector<int>{}) << what;
            // After a lone Esc the bytes are Esc Esc [ B, which is the Esc key and then Down.
            // After a longer head such as "\x1b[3", the new Esc breaks the old sequence off and
            // only Down is left.
            std::vector<int> then_down =
                lone_esc ? std::vector<int>{ESC, DOWN} : std::vector<int>{DOWN};
            EXPECT_EQ(decode(head + "\x1b[B"), then_down) << what;
        }
    }
}

TEST(KeyParse, ConsoleCtrlState) {
    EXPECT_EQ(with_ctrl(PGUP, true), CTRL_PGUP);
    EXPECT_EQ(with_ctrl(PGDN, true), CTRL_PGDN);
    EXPECT_EQ(with_ctrl(HOME, true), CTRL_HOME);
    EXPECT_EQ(with_ctrl(END, true), CTRL_END);
    // UP has no Ctrl code of its own here, so it comes back unchanged, as Ctrl+arrows do in the
    // parser's table.
    EXPECT_EQ(with_ctrl(UP, true), UP);
    EXPECT_EQ(with_ctrl(PGUP, false), PGUP);
}

namespace {
// Feeds the bytes to a key stream in chunks of the given sizes (cycled) with
// no Esc delay between them, and ends with the delay passed.
std::vector<int> stream_decode(const std::string& bytes, const std::vector<size_t>& chunks,
                               size_t* most_held = nullptr) {
    KeyStream s;
    std::vector<int> keys;
    // One chunk can finish several keys, so this reads until NO_KEY. stream_key() must therefore
    // pass over dropped sequences by itself: a NO_KEY for each of them would leave the keys behind
    // it unread, and the final drain would lose them.
    auto drain = [&](bool complete) {
        for (;;) {
            bool more = false;
            int k = stream_key(s, complete, more);
            if (k == NO_KEY) return;
            keys.push_back(k);
        }
    };
    for (size_t at = 0, i = 0; at < bytes.size(); ++i) {
        // The sizes repeat and the last chunk is cut to what is left: {3, 5, 1} splits 12 bytes
        // into 3, 5, 1 and 3.
        size_t n = std::min(chunks[i % chunks.size()], bytes.size() - at);
        s.pending.append(bytes, at, n);
        at += n;
        drain(false);
        // Measured after the drain, so it counts only the bytes the stream still holds back, not
        // the chunk as it arrived.
        if (most_held) *most_held = std::max(*most_held, s.pending.size());
    }
    // Settles what is still held at the end, such as a lone Esc, just as decode() does with its
    // complete input.
    drain(true);
    return keys;
}

// A small deterministic generator of input: keys, broken sequences and noise.
std::string random_input(unsigned& seed, size_t pieces) {
    static const char* const PIECES[] = {
        "\x1b[", "\x1bO", "\x1b", "3",    "21", "4294967299", ";",    ":",    "?", " ",
        "~",     "$",     "^",    "A",    "H",  "P",          "[",    "\r",   "x", "\xc3",
        "\xa9",  "\xe2",  "\x96", "\x7f", "5",  "1;5",        "\x00", "\xff",
    };
    std::string out;
    for (size_t i = 0; i < pieces; ++i) {
        // The seed is the caller's, so each call goes on from where the last one stopped. Unsigned
        // overflow wraps by definition, which keeps the sequence the same everywhere.
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short period, so the choice is made from
        // the upper ones.
        const char* p = PIECES[(seed >> 16) % (sizeof PIECES / sizeof *PIECES)];
        // The "\x00" piece reads as an empty C string; it stands for one NUL byte and is added as
        // such.
        out += *p ? std::string(p) : std::string(1, '\0');
    }
    return out;
}
}  // namespace

// However the bytes are split between reads, the keys are the same as when
// they come at once; a complete decode always moves on.
TEST(KeyStream, ChunkingDoesNotChangeTheKeys) {
    unsigned seed = 2024;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = random_input(seed, 12);
        std::vector<int> whole = decode(bytes);
        // Single bytes cut every sequence at every place; the mixed sizes also let a chunk end one
        // sequence and begin the next.
        for (const std::vector<size_t>& chunks : {std::vector<size_t>{1}, {2, 1}, {3, 5, 1}, {7}}) {
            ASSERT_EQ(stream_decode(bytes, chunks), whole) << "round " << round;
        }
    }
}

TEST(KeyStream, AFarTooLongSequenceIsDroppedAsItComesWithoutBeingHeld) {
    std::string digits(10000, '3');
    size_t held = 0;
    EXPECT_EQ(stream_decode("\x1b[" + digits + "~x", {100}, &held), std::vector<int>{'x'});
    // A chunk is added before the stream is drained, hence the allowance of one chunk of 100 bytes
    // above the limit.
    EXPECT_LE(held, MAX_HELD_SEQUENCE + 100);
    // Its end may be the Esc delay, or a byte that cannot belong to it.
    KeyStream s;
    bool more = false;
    s.pending = "\x1b[" + digits;
    // The sequence is already too long to be a key, but its end has not come, so the stream must
    // remember that it is still dropping.
    EXPECT_EQ(stream_key(s, false, more), NO_KEY);
    EXPECT_TRUE(more) << "the rest of it may still come";
    EXPECT_EQ(stream_key(s, true, more), NO_KEY);
    EXPECT_FALSE(more);
    // Were the stream still dropping, it would swallow these two bytes as the end of the old
    // sequence.
    s.pending = "3~";
    EXPECT_EQ(stream_key(s, false, more), '3') << "after the delay, a new key";
    // A carriage return cannot be part of the sequence: it ends the dropping and is itself read as
    // Enter.
    EXPECT_EQ(stream_decode("\x1b[" + digits + "\r", {512}), std::vector<int>{ENTER});
}
