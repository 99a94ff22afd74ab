// The light-bar menu, driven through the headless backend.
#include <gtest/gtest.h>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/menu.h"

namespace {
// Two prompts begin with a blank and two differ only in case, so first-match choice can be told
// apart: 'B' must give 4 ("beta"), although "Beta" at 5 matches exactly.
const std::vector<Prompt> PROMPTS = {
    {5, 10, " Yes "}, {6, 10, " No  "}, {7, 10, "Alpha"}, {8, 10, "beta"}, {9, 10, "Beta"},
};

// Resets the headless state before each run, so table cases do not lean on one another; `start`
// counts prompts from 1.
int run_menu(const std::vector<int>& keys, int start = 1,
             const std::vector<Prompt>& prompts = PROMPTS) {
    headless_reset();
    set_color("+W/B,N/W");
    script_keys(keys);
    return menu_to(prompts, start);
}
}  // namespace

// A letter is compared with the prompt's very first character, blanks included: 'Y' finds nothing
// because " Yes " starts with a space.
TEST(Menu, KeysAndResults) {
    struct {
        const char* what;
        std::vector<int> keys;
        int start;
        int result;
    } cases[] = {
        {"Enter on the start prompt", {ENTER}, 2, 2},
        {"start 0 means 1", {ENTER}, 0, 1},
        {"start too large means last", {ENTER}, 99, 5},
        {"Down Down Enter", {DOWN, DOWN, ENTER}, 1, 3},
        {"Right moves like Down", {RIGHT, ENTER}, 1, 2},
        {"Left moves like Up", {LEFT, ENTER}, 3, 2},
        {"no wrap at the top", {UP, UP, ENTER}, 1, 1},
        {"no wrap at the bottom", {DOWN, DOWN, ENTER}, 5, 5},
        {"End then Home", {END, HOME, ENTER}, 3, 1},
        {"End", {END, ENTER}, 1, 5},
        {"PgUp chooses", {DOWN, PGUP}, 1, 2},
        {"PgDn chooses", {PGDN}, 4, 4},
        {"Esc gives 0", {DOWN, ESC}, 1, 0},
        {"a letter chooses the first match, any case", {'B'}, 1, 4},
        {"lower case letter", {'a'}, 5, 3},
        {"space chooses the first prompt starting with a blank", {' '}, 3, 1},
        {"letters without a match are ignored", {'Y', 'z', ENTER}, 2, 2},
        {"other keys ignored", {F5, INS, DELE, ENTER}, 2, 2},
    };
    for (auto& c : cases) EXPECT_EQ(run_menu(c.keys, c.start), c.result) << c.what;
}

TEST(Menu, HighlightsTheCurrentPromptAndHidesTheCursor) {
    headless_reset();
    set_color("+W/B,N/W");
    cursor_show(true);
    script_keys({DOWN});
    // The script holds no choosing key, so the menu throws when it asks for the next one and the
    // screen stays as drawn, with prompt 2 lit.
    EXPECT_THROW(menu_to(PROMPTS, 1), KeyScriptExhausted);
    EXPECT_EQ(cell_at(5, 10).attr, 0x1F);
    // Column 11, since " No  " starts with a blank at column 10; 0x70 is the N/W half of the
    // colour, 0x1F the +W/B half.
    EXPECT_EQ(cell_at(6, 11), (Cell{'N', 0x70}));
    EXPECT_EQ(cell_at(9, 13).attr, 0x1F);
    EXPECT_FALSE(cursor_visible());

    // The throw cut the first menu short, so the cursor's return needs a fresh run that ends by a
    // choice.
    headless_reset();
    cursor_show(true);
    script_keys({ENTER});
    menu_to(PROMPTS, 1);
    EXPECT_TRUE(cursor_visible()) << "the cursor comes back after the menu";
}

TEST(Menu, AtMostThirtyTwoPrompts) {
    std::vector<Prompt> many;
    for (int i = 0; i < 40; ++i) many.push_back({i % 25, (i / 25) * 10, "p" + std::to_string(i)});
    EXPECT_EQ(run_menu({END, ENTER}, 1, many), 32);
    // Prompt 33 has i = 32, which puts it at row 32 % 25 = 7, column 32 / 25 * 10 = 10.
    EXPECT_EQ(cell_at(7, 10).ch, ' ') << "prompt 33 is not shown";
}

namespace {
int g_hot_runs = 0;
void hot() {
    ++g_hot_runs;
    put_text(0, 0, "HOT");
}
}  // namespace

TEST(Menu, HotKeyRunsAndTheMenuGoesOn) {
    g_hot_runs = 0;
    headless_reset();
    bind_hotkey(F8, hot);
    script_keys({DOWN, F8, DOWN, ENTER});
    // F8 must leave the highlight on prompt 2, so that the second Down reaches 3.
    EXPECT_EQ(menu_to(PROMPTS, 1), 3);
    EXPECT_EQ(g_hot_runs, 1);
    EXPECT_EQ(row_text(0).substr(0, 3), "HOT");
}
