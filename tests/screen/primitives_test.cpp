// Frame strings, centring, attribute change and the arrow-key remap.
#include <gtest/gtest.h>

#include <string>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/menu.h"
#include "screen/centerit.h"
#include "screen/chgattr.h"
#include "screen/frames.h"
#include "screen/punch.h"

namespace {
// Checks the drawing and menu helpers on a headless screen by reading back characters and
// attributes, or the number a menu returns. Each test on the fixture starts from a cleared screen
// in bright white on blue, attribute 0x1F, which is the value expected wherever a helper must not
// paint. Frame strings feed draw_box, and the shadow and attribute tests look just outside the
// painted area as well as inside it. The menu test feeds scripted keys with the arrow remap
// switched on and then off.
class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        set_color("+W/B");
        clear_screen();
    }
};

// Every attribute of the screen, to see that nothing changed.
std::string all_attrs() {
    // Characters are left out, so equal strings say nothing about the text on the screen.
    std::string a;
    for (int i = 0; i < SCREEN_ROWS * SCREEN_COLS; ++i)
        a += static_cast<char>(screen_cells()[i].attr);
    return a;
}
}  // namespace

TEST(Frames, TheFiveTypesAndBlanks) {
    // The string runs clockwise from the top left corner: corner, top, corner, right, corner,
    // bottom, corner, left. A ninth character fills the interior.
    EXPECT_EQ(PBXFRAME(1), cp437("┌─┐│┘─└│ "));
    EXPECT_EQ(PBXFRAME(2), cp437("╔═╗║╝═╚║ "));
    EXPECT_EQ(PBXFRAME(3), cp437("╓─╖║╜─╙║ "));
    EXPECT_EQ(PBXFRAME(4), cp437("╒═╕│╛═╘│ "));
    EXPECT_EQ(PBXFRAME(5), cp437("█▀███▄██"));
    // Eight characters mean that there is no fill, so draw_box keeps what is inside.
    EXPECT_EQ(PBXFRAME(5).size(), 8u);
    for (int t : {0, 6, -1, 99}) EXPECT_EQ(PBXFRAME(t), std::string(9, ' ')) << t;
}

TEST_F(Screen, BlockFrameLeavesTheInterior) {
    put_text(2, 2, "in");
    draw_box(1, 1, 3, 4, PBXFRAME(5));
    EXPECT_EQ(cp437_to_utf8(row_bytes(1).substr(1, 4)), "█▀▀█");
    EXPECT_EQ(cp437_to_utf8(row_bytes(2).substr(1, 4)), "█in█");
    EXPECT_EQ(cp437_to_utf8(row_bytes(3).substr(1, 4)), "█▄▄█");
}

TEST_F(Screen, CentringDropsTheFraction) {
    struct {
        int length, adjust, column;
    } cases[] = {{33, 0, 23},  {16, 0, 32}, {9, 0, 35}, {28, -5, 21},
                 {49, -4, 11}, {22, 0, 29}, {0, 0, 40}};
    // The columns follow 40 - length / 2 + adjust, with the fraction dropped at the end. For 49
    // and -4 that is 11.5, so 11; halving in whole numbers first would give 12.
    for (auto& c : cases) EXPECT_EQ(centre_column(c.length, c.adjust), c.column) << c.length;
    CENTERIT(1, std::string(33, 'x'), 0);
    EXPECT_EQ(cell_at(1, 22).ch, ' ');
    EXPECT_EQ(cell_at(1, 23).ch, 'x');
    EXPECT_EQ(cell_at(1, 55).ch, 'x');
    EXPECT_EQ(cell_at(1, 56).ch, ' ');
    EXPECT_EQ(cell_at(1, 23).attr, 0x1F);
}

TEST_F(Screen, ChgattrPaintsTheFarewellShadowKeepingCharacters) {
    put_text(9, 54, "ab");
    put_text(14, 55, "z");
    // The arguments are top, left, bottom, right, foreground and background, with both corners
    // included.
    CHGATTR(9, 54, 14, 55, 6, 0);
    EXPECT_EQ(cell_at(9, 54), (Cell{'a', 0x06}));
    EXPECT_EQ(cell_at(9, 55), (Cell{'b', 0x06}));
    EXPECT_EQ(cell_at(14, 55), (Cell{'z', 0x06}));
    EXPECT_EQ(cell_at(8, 54).attr, 0x1F);
    EXPECT_EQ(cell_at(15, 55).attr, 0x1F);
    EXPECT_EQ(cell_at(9, 53).attr, 0x1F);
    EXPECT_EQ(cell_at(9, 56).attr, 0x1F);
}

TEST_F(Screen, ChgattrArgumentChecks) {
    const std::string before = all_attrs();
    // Wrong argument counts and values out of range must leave the screen alone; one comparison
    // after the whole group covers them.
    CHGATTR(1, 1, 2, 2, 6);
    CHGATTR(1, 1, 2, 2, 6, 0, 0);
    CHGATTR();
    CHGATTR(25, 1, 2, 2, 6, 0);
    CHGATTR(1, 80, 2, 2, 6, 0);
    CHGATTR(1, 1, 25, 2, 6, 0);
    CHGATTR(1, 1, 2, 80, 6, 0);
    CHGATTR(1, 1, 2, 2, 16, 0);
    CHGATTR(1, 1, 2, 2, 6, 8);
    CHGATTR(-1, 1, 2, 2, 6, 0);
    CHGATTR(5, 1, 2, 2, 6, 0);  // inverted: nothing
    EXPECT_EQ(all_attrs(), before);

    CHGATTR(1, 1, 1, 1, 15, 7);
    // The background fills the high four bits: 7 * 16 + 15 = 127.
    EXPECT_EQ(cell_at(1, 1).attr, 127);
    CHGATTR(256, 1, 256, 1, 6, 0);  // 256 counts as 0
    EXPECT_EQ(cell_at(0, 1).attr, 6);
    CHGATTR(2.9, 1.5, 2.2, 1, 4.7, 1);  // fractions truncated
    EXPECT_EQ(cell_at(2, 1).attr, 0x14);
    CHGATTR(std::string("3"), 1, 3, 1, 4, 1);  // not a number: 0
    // The top row became 0, so rows 0 to 3 of column 1 are painted, and this cell goes from 6 to
    // 0x14.
    EXPECT_EQ(cell_at(0, 1).attr, 0x14);
}

TEST_F(Screen, ShadowRemovedByRestoringTheSavedRectangle) {
    set_color("+W/GR");
    put_text(10, 60, "keep");
    const std::string before = all_attrs();
    // The saved area reaches one row and two columns beyond the box, to take in its shadow; a
    // smaller one would leave shadow cells behind.
    ScreenBuf saved = save_rect(8, 25, 15, 55);
    draw_box(8, 25, 14, 53, PBXFRAME(2));
    draw_shadow(8, 25, 14, 53);
    EXPECT_EQ(cell_at(9, 54).attr, 6);
    EXPECT_EQ(cell_at(15, 27).attr, 6);
    EXPECT_EQ(cell_at(15, 26).attr, 0x1F);
    EXPECT_EQ(cell_at(8, 54).attr, 0x1F);
    restore_rect(saved);
    EXPECT_EQ(all_attrs(), before);
}

TEST_F(Screen, ShadowOfABoxOnTheLastRowIsOnlyTheRightOne) {
    // The lower shadow would fall on row 25, which does not exist. The right one still covers
    // columns 31 and 32 from row 21 down.
    draw_shadow(20, 10, 24, 30);
    EXPECT_EQ(cell_at(21, 31).attr, 6);
    EXPECT_EQ(cell_at(24, 32).attr, 6);
    EXPECT_EQ(cell_at(20, 31).attr, 0x1F);
}

namespace {
// Row, column and text of each prompt. menu_to counts them from 1 and returns 0 when the menu is
// cancelled.
const std::vector<Prompt> THREE = {
    {12, 33, " Nope, Overs! "}, {13, 33, "  Add to it   "}, {14, 33, " Overwrite it "}};
}

TEST_F(Screen, PunchRightChoosesLeftCancelsTypeAheadDiscarded) {
    PUNCHON();
    script_keys({DOWN, RIGHT});
    EXPECT_EQ(menu_to(THREE, 1), 2);
    script_keys({DOWN, LEFT});
    EXPECT_EQ(menu_to(THREE, 1), 0);
    // Keys typed ahead together with Right are dropped: Right's Enter chooses
    // the prompt highlighted at that moment.
    script_keys({RIGHT, DOWN, DOWN});
    EXPECT_EQ(menu_to(THREE, 1), 1);
    // Both Down keys were thrown away and not left for the next menu.
    EXPECT_EQ(script_left(), 0u);
    PUNCHOFF();
    script_keys({RIGHT, ENTER});
    EXPECT_EQ(menu_to(THREE, 1), 2) << "after PUNCHOFF Right moves again";
    script_keys({RIGHT, LEFT, ENTER});
    EXPECT_EQ(menu_to(THREE, 1), 1);
}
