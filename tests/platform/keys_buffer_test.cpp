// The keyboard buffer: waiting, queueing, discarding and hot keys.
#include <gtest/gtest.h>

#include "platform/cells.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"

namespace {
// A log of what the hot keys did, in the order they did it. It is global and outlives a test, so
// SetUp() empties it.
std::vector<int> g_seen;
void on_f7() {
    g_seen.push_back(-700);
    // A hot key's own wait may run other hot keys but not itself again.
    g_seen.push_back(wait_key());
}
void on_f8() { g_seen.push_back(-800); }

class Keys : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        g_seen.clear();
    }
};
}  // namespace

TEST_F(Keys, WaitAndLastKey) {
    script_keys({'a', F10});
    EXPECT_EQ(wait_key(), 'a');
    EXPECT_EQ(last_key(), 'a');
    // last_key() took nothing from the script, so F10 is still there for this wait.
    EXPECT_EQ(wait_key(), F10);
    EXPECT_EQ(last_key(), F10);
    EXPECT_THROW(wait_key(), KeyScriptExhausted);
}

TEST_F(Keys, TestForAWaitingKeyNeverWaitsNorRunsHotKeys) {
    bind_hotkey(F8, on_f8);
    EXPECT_FALSE(key_waiting());
    EXPECT_EQ(read_key_nowait(), NO_KEY);
    script_keys({F8, SCRIPT_PAUSE, 'x'});
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(read_key_nowait(), F8);
    EXPECT_EQ(last_key(), F8);
    EXPECT_TRUE(g_seen.empty()) << "no hot key in a poll";
    // This poll meets the pause and uses it up, which is why the next read gets 'x'.
    EXPECT_FALSE(key_waiting()) << "the pause";
    EXPECT_EQ(read_key_nowait(), 'x');
}

TEST_F(Keys, QueueDiscardsPendingThenQueues) {
    script_keys({'a', 'b', SCRIPT_PAUSE, 'c'});
    // Only 'a' and 'b' stand before the pause and are dropped; ENTER and 'z' then come ahead of
    // 'c'.
    queue_keys({ENTER, 'z'});
    EXPECT_EQ(wait_key(), ENTER);
    EXPECT_EQ(wait_key(), 'z');
    EXPECT_EQ(wait_key(), 'c') << "keys after the pause were not typed yet";
    script_keys({'q'});
    clear_keys();
    EXPECT_FALSE(key_waiting());
}

TEST_F(Keys, HotKeysRunInsideTheWaitWhichGoesOn) {
    bind_hotkey(F8, on_f8);
    script_keys({F8, F8, 'k'});
    EXPECT_EQ(wait_key(), 'k');
    EXPECT_EQ(g_seen, (std::vector<int>{-800, -800}));
    unbind_hotkey(F8);
    script_keys({F8});
    EXPECT_EQ(wait_key(), F8);
    EXPECT_EQ(hotkey_of(F8), nullptr);
}

TEST_F(Keys, HotKeyIsNotReenteredWhileItRuns) {
    bind_hotkey(F7, on_f7);
    bind_hotkey(F8, on_f8);
    script_keys({F7, F8, F7, 'k'});
    // The inner wait used up the second F7, so 'k' is what remains for the outer wait once on_f7()
    // returns.
    EXPECT_EQ(wait_key(), 'k');
    // F7 runs; its own wait runs F8, then gets F7 as a plain key.
    EXPECT_EQ(g_seen, (std::vector<int>{-700, -800, F7}));
}

namespace {
void writes_on_the_title_row() {
    put_text(1, 64, "(F8) Zips ON ");
    cursor_show(false);
}
void shows_the_cursor_elsewhere() {
    cursor_to(9, 9);
    cursor_show(true);
}
}  // namespace

TEST_F(Keys, HotKeysPutTheCursorBackAsTheyFoundIt) {
    bind_hotkey(F8, writes_on_the_title_row);
    bind_hotkey(F7, shows_the_cursor_elsewhere);
    // Both start states are needed: the last handler to run shows the cursor, so a visibility that
    // is not put back is noticed only when it began hidden. The position would be wrong in either
    // pass, at 9,9.
    for (bool shown : {true, false}) {
        cursor_to(12, 61);
        cursor_show(shown);
        script_keys({F8, F7, 'k'});
        EXPECT_EQ(wait_key(), 'k');
        EXPECT_EQ(cursor_row(), 12);
        EXPECT_EQ(cursor_col(), 61);
        EXPECT_EQ(cursor_visible(), shown);
    }
}
