// Driving the file picker headless: the main screen, a scripted run of the
// list as the main loop runs it, and reading the screen back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/picker.h"
#include "core/state.h"
#include "fixtures/picker/headless_main.h"
#include "fixtures/picker/screen_read.h"
#include "fixtures/picker/temp_cwd.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/field.h"
#include "platform/headless.h"
#include "screen/mainscreen.h"

namespace picker_test {

class PickerTest : public ::testing::Test {
protected:
    TempCwd cwd;
    void SetUp() override { start_main_screen(); }
    // Builds the list for the mask and draws the status line, as start-up does.
    void start(const std::string& mask) {
        G.MASKTOUSE = mask;
        P_ARRAY(G.MASKTOUSE);
        draw_mask_line();
    }
    // Runs step 1 of the main loop with the keys: the list opens again while
    // ACTION stays 1. False when the keys ran out with the list (or a box
    // on it) still waiting.
    bool pick(const std::vector<int>& keys) {
        script_keys(keys);
        G.ACTION = 1;
        try {
            while (G.ACTION == 1) FILESELECT();
        } catch (const KeyScriptExhausted&) {
            return false;
        }
        return true;
    }
};

}  // namespace picker_test
