// The pick list and its callback, driven through the headless backend.
#include <gtest/gtest.h>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/picklist.h"

namespace {
// One callback invocation. Entries count from 1 and window rows from 0, so entry 3 in an
// unscrolled list is on row 2.
struct Call {
    int mode, entry, row;
    bool operator==(const Call&) const = default;
};
// The callback gets no context argument, so it shares its record and its Esc answer with the tests
// through globals, which SetUp resets.
std::vector<Call> g_calls;
int g_escape_answer = AC_ABORT;

// Records every call; Enter selects, Esc gives g_escape_answer, others go on.
int recorder(int mode, int entry, int row) {
    g_calls.push_back({mode, entry, row});
    // Only AC_EXCEP reports a key for the callback to decide on; idle calls and refused moves just
    // go on.
    if (mode != AC_EXCEP) return AC_CONTINU;
    if (last_key() == ENTER) return AC_SELECT;
    if (last_key() == ESC) return g_escape_answer;
    return AC_CONTINU;
}

// Entry i is named FILEi.GED, with "<quit>" as entry 1, so the text on a row tells which entry is
// there.
std::vector<std::string> entries(int n) {
    std::vector<std::string> e{"<quit>"};
    for (int i = 2; i <= n; ++i) e.push_back("FILE" + std::to_string(i) + ".GED");
    return e;
}

class PickList : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        set_color("+W/B,N/W");
        g_calls.clear();
        g_escape_answer = AC_ABORT;
    }
    // Window rows 6-20 (15 rows), columns 6-17.
    int pick(const std::vector<std::string>& list, const std::vector<int>& keys, int start = 1,
             int row = 1) {
        // The whole script is queued before the list opens. If the list asks for more keys than
        // given, KeyScriptExhausted is thrown.
        script_keys(keys);
        return pick_list(6, 6, 20, 17, list, recorder, start, row);
    }
};
}  // namespace

TEST_F(PickList, OpensAtTheTopAndShowsTheCurrentEntryHighlighted) {
    auto list = entries(3);
    // With no keys the list draws itself and throws at its first read, which leaves the opening
    // screen to be checked.
    EXPECT_THROW(pick(list, {}), KeyScriptExhausted);
    EXPECT_TRUE(g_calls.empty()) << "no call before the first key";
    EXPECT_EQ(row_text(6).substr(6, 12), "<quit>      ");
    // 0x70 is the N/W half of the colour setting, for the current entry; 0x1F is +W/B, for the
    // others.
    EXPECT_EQ(cell_at(6, 6).attr, 0x70);
    EXPECT_EQ(cell_at(7, 6).attr, 0x1F);
    EXPECT_EQ(row_text(8).substr(6, 12), "FILE3.GED   ");
    EXPECT_EQ(row_text(9).substr(6, 12), std::string(12, ' '));
    EXPECT_FALSE(cursor_visible());
}

TEST_F(PickList, MovesAndCallsBack) {
    auto list = entries(3);
    // The pauses let the list see no key waiting, as when a user types slowly.
    EXPECT_EQ(pick(list, {DOWN, SCRIPT_PAUSE, DOWN, SCRIPT_PAUSE, DOWN, ENTER}), 3);
    // Each accepted move is followed by an idle call with the new position. The third DOWN is
    // refused at entry 3, so AC_BOT comes with the position unchanged.
    std::vector<Call> expected = {
        {AC_IDLE, 2, 1}, {AC_IDLE, 3, 2}, {AC_BOT, 3, 2}, {AC_EXCEP, 3, 2}};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(PickList, RefusedMoveAtTheTopAndAbort) {
    auto list = entries(3);
    EXPECT_EQ(pick(list, {UP, ESC}), 0);
    std::vector<Call> expected = {{AC_TOP, 1, 0}, {AC_EXCEP, 1, 0}};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(PickList, IdleOnlyOnceNoKeyIsWaiting) {
    auto list = entries(5);
    EXPECT_EQ(pick(list, {DOWN, DOWN, DOWN, ENTER}), 4);
    // All keys were waiting at once: no AC_IDLE until the last move... which
    // is followed by Enter, so there is none at all.
    std::vector<Call> expected = {{AC_EXCEP, 4, 3}};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(PickList, StartEntryAndRowAreCutToTheList) {
    auto list = entries(40);
    // Start 99 becomes 40. Row 3 would leave empty rows below the last entry, so the window shows
    // 26 to 40 and the entry lands on row 14.
    EXPECT_EQ(pick(list, {ENTER}, 99, 3), 40);
    EXPECT_EQ(g_calls.back(), (Call{AC_EXCEP, 40, 14}))
        << "the last entry moves down to the bottom row";
    g_calls.clear();
    EXPECT_EQ(pick(list, {ENTER}, 20, 99), 20);
    EXPECT_EQ(g_calls.back(), (Call{AC_EXCEP, 20, 14}));
    g_calls.clear();
    EXPECT_EQ(pick(list, {ENTER}, 3, 10), 3);
    EXPECT_EQ(g_calls.back(), (Call{AC_EXCEP, 3, 2})) << "entries above do not allow row 10";
    g_calls.clear();
    EXPECT_EQ(pick(list, {ENTER}, 20, 5), 20);
    EXPECT_EQ(g_calls.back(), (Call{AC_EXCEP, 20, 5}));
    // Entry 20 on row 5 puts entry 20 - 5 = 15 at the top.
    EXPECT_EQ(row_text(6).substr(6, 12), "FILE15.GED  ");
}

TEST_F(PickList, PagesAndJumps) {
    auto list = entries(40);
    // Keys, opening position and the call Enter should cause. For PgDn twice, entry 1 goes to 16
    // and then 31; a window starting at 31 would run past 40, so it starts at 26 and entry 31 is
    // on row 5.
    struct {
        const char* what;
        std::vector<int> keys;
        int start, row;
        Call last;
    } cases[] = {
        {"PgDn a window", {PGDN, ENTER}, 1, 0, {AC_EXCEP, 16, 0}},
        {"PgDn twice, the window stays full", {PGDN, PGDN, ENTER}, 1, 0, {AC_EXCEP, 31, 5}},
        {"PgDn stops at the end", {PGDN, PGDN, PGDN, ENTER}, 1, 0, {AC_EXCEP, 40, 14}},
        {"PgUp a window", {PGUP, ENTER}, 31, 5, {AC_EXCEP, 16, 5}},
        {"Ctrl+PgDn last", {CTRL_PGDN, ENTER}, 1, 0, {AC_EXCEP, 40, 14}},
        {"Ctrl+PgUp first", {CTRL_PGUP, ENTER}, 30, 4, {AC_EXCEP, 1, 0}},
        {"Ctrl+End bottom row", {CTRL_END, ENTER}, 3, 2, {AC_EXCEP, 15, 14}},
        {"Ctrl+Home top row", {CTRL_HOME, ENTER}, 20, 5, {AC_EXCEP, 15, 0}},
        {"scrolls down past the bottom row", {DOWN, ENTER}, 15, 14, {AC_EXCEP, 16, 14}},
        {"scrolls up past the top row", {UP, ENTER}, 16, 0, {AC_EXCEP, 15, 0}},
    };
    for (auto& c : cases) {
        g_calls.clear();
        pick(list, c.keys, c.start, c.row);
        // Enter comes last in each script, so the last call holds the final position whatever
        // calls came before it.
        EXPECT_EQ(g_calls.back(), c.last) << c.what;
    }
    g_calls.clear();
    EXPECT_EQ(pick(list, {CTRL_PGUP, ENTER}, 1, 0), 1);
    EXPECT_EQ(g_calls.front().mode, AC_TOP) << "Ctrl+PgUp on the first entry is refused";
}

TEST_F(PickList, OtherKeysGoToTheCallback) {
    auto list = entries(3);
    // Esc must not end the list here, or the Enter after it would never be read.
    g_escape_answer = AC_CONTINU;
    EXPECT_EQ(pick(list, {HOME, END, 'x', ESC, ENTER}), 1);
    ASSERT_EQ(g_calls.size(), 5u);
    for (const Call& c : g_calls) EXPECT_EQ(c.mode, AC_EXCEP);
}

TEST_F(PickList, CallbackMayRebuildTheEntries) {
    // Static so that the lambda can change it without a capture.
    static std::vector<std::string> list;
    list = entries(5);
    script_keys({CTRL_PGDN, 'x', ENTER});
    int r = pick_list(
        6, 6, 20, 17, list,
        [](int mode, int, int) {
            if (mode == AC_EXCEP && last_key() == 'x') {
                // Shortens the list while entry 5 is current, so the list has to correct its
                // position before Enter selects.
                list.resize(2);
                return AC_CONTINU;
            }
            return mode == AC_EXCEP ? AC_SELECT : AC_CONTINU;
        },
        1, 0);
    EXPECT_EQ(r, 2) << "the current entry is cut to the shorter list";
    // Row 8 showed entry 3, which is gone, so it must have been blanked.
    EXPECT_EQ(row_text(8).substr(6, 12), std::string(12, ' '));
}

TEST_F(PickList, EmptyListReportsNoItem) {
    std::vector<std::string> none;
    // No keys are scripted: the list has to return without reading one, even though the recorder
    // answers AC_CONTINU.
    EXPECT_EQ(pick(none, {}), 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].mode, AC_NOITEM);
}

TEST_F(PickList, LongEntriesAreCutToTheWindow) {
    std::vector<std::string> list = {"ABCDEFGHIJKLMNOP"};
    pick(list, {ENTER});
    // Reads one column more than the 12 of the window, to show that nothing spills past its right
    // edge.
    EXPECT_EQ(row_text(6).substr(6, 13), "ABCDEFGHIJKL ");
}
