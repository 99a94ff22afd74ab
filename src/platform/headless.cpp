#include "platform/headless.h"

#include <deque>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/keycodes.h"

namespace {
std::deque<int> g_script;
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

void script_keys(const std::vector<int>& keys) { g_script.insert(g_script.end(), keys.begin(), keys.end()); }

void script_text(std::string_view text) {
    for (unsigned char c : text) g_script.push_back(c);
}

size_t script_left() { return g_script.size(); }
int headless_beeps() { return g_beeps; }
void headless_note_beep() { ++g_beeps; }

int headless_read_key(bool wait) {
    if (g_script.empty()) {
        if (wait) throw KeyScriptExhausted{};
        return NO_KEY;
    }
    int k = g_script.front();
    g_script.pop_front();
    return k;
}
