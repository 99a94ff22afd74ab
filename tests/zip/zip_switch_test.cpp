// The zip switch (F8) and its status text at (1, 64).
#include <gtest/gtest.h>

#include "core/state.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "zip/zip_test_util.h"
#include "zip/zipswitch.h"
#include "zip/zipupdate.h"

using namespace ziptest;

namespace {
// Checks the switch through what it leaves behind: the flag in G, the cells of row 1 and the
// colour in force. The fixture gives each test a reset headless screen, a fresh SharedState and
// the colour +W/B. Tests then call the zip routines directly or through a scripted key press.
class ZipSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        G = SharedState{};
        set_color("+W/B");
    }
};

// Column 64 sets the reference; a differing cell fails the test, but the loop still runs on to
// column 76.
uint8_t status_attr() {
    uint8_t a = cell_at(1, 64).attr;
    for (int col = 64; col <= 76; ++col) EXPECT_EQ(cell_at(1, col).attr, a) << col;
    return a;
}
}  // namespace

TEST_F(ZipSwitch, TogglesTextAndColour) {
    struct Case {
        bool mono;
        uint8_t on_attr;
    } cases[] = {{false, 0x3F /* bright white on cyan */},
                 {true, 0xF0 /* black on bright white */}};
    for (const Case& c : cases) {
        // Run again for each case, so the second also starts with ZIPACTIVE false and +W/B.
        SetUp();
        force_monochrome(c.mono);
        ACTIZIP();
        EXPECT_TRUE(G.ZIPACTIVE);
        // The trailing blank matters: it fills column 76, where OFF has its last F.
        EXPECT_EQ(screen_text(1, 64, 76), "(F8) Zips ON ");
        EXPECT_EQ(status_attr(), c.on_attr);
        EXPECT_EQ(get_color(), "+W/B");  // the colour in force before is back

        ACTIZIP();
        EXPECT_FALSE(G.ZIPACTIVE);
        EXPECT_EQ(screen_text(1, 64, 76), "(F8) Zips OFF");
        EXPECT_EQ(status_attr(), 0x1F);  // the current colour: bright white on blue
        // Thirteen characters from column 64 end at 76, so 77 must stay untouched.
        EXPECT_EQ(cell_at(1, 77).ch, ' ');
    }
}

TEST_F(ZipSwitch, StatusDoesNotToggle) {
    ACTIZIP2();
    EXPECT_FALSE(G.ZIPACTIVE);
    EXPECT_EQ(screen_text(1, 64, 76), "(F8) Zips OFF");
    // Set by hand, so the text must follow the flag without a toggle.
    G.ZIPACTIVE = true;
    set_color("W/N");
    ACTIZIP2();
    EXPECT_TRUE(G.ZIPACTIVE);
    EXPECT_EQ(screen_text(1, 64, 76), "(F8) Zips ON ");
    EXPECT_EQ(status_attr(), 0x3F);
    EXPECT_EQ(get_color(), "W/N");
}

TEST_F(ZipSwitch, F8AsHotKeyActsInsideAWait) {
    bind_hotkey(F8, ACTIZIP);
    script_keys({F8, 'q'});
    // The wait runs the F8 handler and goes on to return the next key.
    EXPECT_EQ(wait_key(), 'q');
    EXPECT_TRUE(G.ZIPACTIVE);
    EXPECT_EQ(screen_text(1, 64, 76), "(F8) Zips ON ");
}

TEST_F(ZipSwitch, PassBoxOnAMonochromeDisplay) {
    force_monochrome(true);
    set_color(zip_on_color());
    draw_zip_box(ZipCounts{});
    EXPECT_EQ(cell_at(3, 23).attr, 0xF0);
    EXPECT_EQ(cell_at(12, 50).attr, 0xF0);
}
