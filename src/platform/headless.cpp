/*
 * Plays a test's key script from one queue: the script calls append at its back, and
 * headless_read_key takes from its front.
 */
#include "platform/headless.h"

#include <climits>
#include <deque>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/keycodes.h"

namespace {
std::deque<int> g_script;
constexpr int HOLD = INT_MIN;  // a pause: followed by its remaining poll count
int g_beeps = 0;
}  // namespace

void headless_reset() {
    cells_reset();
    set_color("W/N,N/W");
    force_monochrome(false);
    keys_reset();
    g_script.clear();
    g_beeps = 0;
}

void script_keys(const std::vector<int>& keys) {
    for (int k : keys) {
        if (k == SCRIPT_PAUSE) script_hold(1);
        else g_script.push_back(k);
    }
}

void script_text(std::string_view text) {
    // Read as unsigned, byte 0xFF stays 255; as a signed char it would be -1, the code of F2.
    for (unsigned char c : text) g_script.push_back(c);
}

void script_hold(int polls) {
    g_script.push_back(HOLD);
    g_script.push_back(polls);
}

size_t script_left() { return g_script.size(); }
int headless_beeps() { return g_beeps; }
void headless_note_beep() { ++g_beeps; }

int headless_read_key(bool wait) {
    if (!g_script.empty() && g_script.front() == HOLD) {
        // After script_hold(2) the first poll leaves 1, the second reaches 0 and removes marker
        // and count; both return NO_KEY, so the third sees what follows.
        if (!wait && --g_script[1] > 0) return NO_KEY;
        g_script.pop_front();
        g_script.pop_front();
        if (!wait) return NO_KEY;
    }
    if (g_script.empty()) {
        if (wait) throw KeyScriptExhausted{};
        return NO_KEY;
    }
    int k = g_script.front();
    g_script.pop_front();
    return k;
}
