// Driving the options dialog headless, as the main loop calls it after a pick.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/picker.h"
#include "app/shell.h"
#include "core/state.h"
#include "fixtures/picker/headless_main.h"
#include "fixtures/picker/screen_read.h"
#include "fixtures/picker/temp_cwd.h"
#include "options/output.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/field.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "screen/mainscreen.h"
#include "zip/ziplist.h"
#include "zip/zipswitch.h"

namespace options_test {
using namespace picker_test;

constexpr int ITEM_ROW[14] = {0, 5, 6, 7, 8, 9, 11, 12, 15, 16, 18, 19, 20, 21};
// Item i of the dialog's menu as shown (40 characters).
inline std::string item(int i) { return text_at(ITEM_ROW[i], 34, 40); }
inline bool lit(int i) { return cell_at(ITEM_ROW[i], 34).attr == 0x70; }
// The expected text of an item: marker, blank, text, padded to 40.
inline std::string shown(bool marked, const std::string& text) {
    std::string s = (marked ? "►" : " ") + std::string(" ") + text;
    return s + std::string(38 - text.size(), ' ');
}

class OptionsTest : public ::testing::Test {
protected:
    TempCwd cwd;
    void SetUp() override {
        start_main_screen();
        draw_mask_line();
        ACTIZIP2();
        note_pick("SMITH.GED");
        enter();
    }
    // What the main loop does before each call of the dialog.
    void enter() { reset_options(); }
    // Runs the dialog with the keys; false when they ran out with it waiting.
    bool run(const std::vector<int>& keys, int mkey = 1) {
        G.MKEY = mkey;
        script_keys(keys);
        try {
            OUTPUT();
        } catch (const KeyScriptExhausted&) {
            return false;
        }
        return true;
    }
};

}  // namespace options_test
