/*
 * Runs a modal loop over a light bar: draw the prompts once, then wait for a key, work out the
 * next position and repaint only the two prompts that change. Prompts are counted from 1, leaving
 * 0 free for "nothing chosen". The cursor state found on entry is put back on the way out.
 */
#include "platform/menu.h"

#include <algorithm>
#include <cctype>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/keycodes.h"
#include "platform/keys.h"

namespace {
// Only a to z change, so 'q' (113) becomes 81; bytes above 127 must match exactly.
int fold(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 32 : ch; }
}  // namespace

int menu_to(const std::vector<Prompt>& prompts, int start) {
    int n = std::min(static_cast<int>(prompts.size()), MENU_MAX_PROMPTS);
    if (n == 0) return 0;
    int cur = std::clamp(start, 1, n);
    bool was_visible = cursor_visible();
    cursor_show(false);
    auto show = [&](int i, bool lit) {
        const Prompt& p = prompts[static_cast<size_t>(i - 1)];
        put_text_attr(p.row, p.col, p.text, lit ? enh_attr() : std_attr());
    };
    for (int i = 1; i <= n; ++i) show(i, i == cur);

    // Negative means still choosing, since 0 is already the answer for Esc.
    int result = -1;
    while (result < 0) {
        int key = wait_key();
        int next = cur;
        switch (key) {
        case UP:
        case LEFT: next = std::max(1, cur - 1); break;
        case DOWN:
        case RIGHT: next = std::min(n, cur + 1); break;
        case HOME: next = 1; break;
        case END: next = n; break;
        case ENTER:
        case PGUP:
        case PGDN: result = cur; break;
        case ESC: result = 0; break;
        default:
            if (key >= 32 && key <= 255) {
                for (int i = 1; i <= n; ++i) {
                    const std::string& t = prompts[static_cast<size_t>(i - 1)].text;
                    // Without the unsigned cast, a first byte above 127 could be negative and
                    // never equal a key.
                    if (!t.empty() && fold(static_cast<unsigned char>(t[0])) == fold(key)) {
                        next = i;
                        result = i;
                        break;
                    }
                }
            }
            break;
        }
        if (next != cur) {
            show(cur, false);
            cur = next;
            show(cur, true);
        }
    }
    cursor_show(was_visible);
    return result;
}
