/*
 * Sizes a box to its texts, centres it, and either waits for an answer or leaves it standing. The
 * arguments are first split into text lines and a mode; the mode then sets the height, the extra
 * rows and the ending. Screen contents and colour are saved before drawing and put back at the
 * end, except in Msg mode.
 */
#include "screen/patbox.h"

#include <algorithm>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/menu.h"
#include "screen/chgattr.h"

namespace {
enum class Mode { Plain, Ask, Msg };
constexpr size_t MAX_ARGS = 9;
constexpr size_t MAX_LINES = 7;
constexpr size_t MAX_WIDTH = 75;

int cut(double v) { return static_cast<int>(v); }  // coordinates are never negative here
}  // namespace

bool patbox_args(const std::vector<std::string>& in) {
    std::vector<std::string> args(in.begin(),
                                  in.begin() + static_cast<long>(std::min(in.size(), MAX_ARGS)));
    Mode mode = Mode::Plain;
    std::vector<std::string> lines;
    size_t width = 15;
    for (const std::string& a : args) {
        // Measured before the keyword test and the cut to 7 lines, so a dropped eighth text still
        // widens the box. The minimum of 15 is the length of "< press a key >".
        width = std::max(width, a.size());
        if (a == "ASK" || a == "MSG") {
            mode = a == "ASK" ? Mode::Ask : Mode::Msg;
            break;
        }
        lines.push_back(a);
    }
    if (lines.size() > MAX_LINES) lines.resize(MAX_LINES);
    for (std::string& l : lines)
        if (l.size() > MAX_WIDTH) l.resize(MAX_WIDTH);
    width = std::min(width, MAX_WIDTH);

    const std::string remembered = get_color();
    set_color(is_color() ? "+w/r,n/w" : "n/w,w/n");

    const int n = static_cast<int>(lines.size());
    const double W = static_cast<double>(width);
    const int H = mode == Mode::Plain ? n + 3 : mode == Mode::Msg ? n + 2 : n + 4;
    // Positions may end in .5 and are cut only when used. One 5-character text in Plain mode gives
    // W = 15, H = 4, top = 10, left = 29.5, bottom = 13 and right = 49.5: rows 10-13, columns
    // 29-49.
    const double top = (24.0 - H) / 2;
    const double left = (80.0 - (W + 4)) / 2 - 1;
    const double bottom = top + H - 1;
    const double right = left + W + 5;

    // One row and two columns more than the box, because the shadow recoloured below lies there.
    ScreenBuf saved = save_rect(cut(top), cut(left), cut(bottom + 1), cut(right + 2));
    draw_box(cut(top), cut(left), cut(bottom), cut(right), cp437("┌─┐│┘─└│ "));
    CHGATTR(top + 1, right + 1, bottom, right + 2, 6, 0);
    CHGATTR(bottom + 1, left + 2, bottom + 1, right + 2, 6, 0);

    std::vector<std::string> slots = lines;
    if (mode != Mode::Msg) {
        slots.push_back(" ");
        // With n + 2 slots, this one falls on row top + n + 2, which in Plain mode is the bottom
        // edge itself.
        slots.push_back(mode == Mode::Plain ? "< press a key >" : " ");
    }
    for (size_t x = 1; x <= slots.size(); ++x) {
        const std::string& s = slots[x - 1];
        put_text(cut(top + static_cast<double>(x)),
                 cut(left + 2 + (W - static_cast<double>(s.size()) + 1) / 2), s);
    }

    bool yes = false;
    if (mode == Mode::Plain) {
        wait_key();
    } else if (mode == Mode::Ask) {
        int col = cut(left + (right - left - 5) / 2);
        // Only choice 1 counts as Yes; any other result returns false.
        yes = menu_to({{cut(top + n + 1), col, " Yes "}, {cut(top + n + 2), col, " No  "}}, 1) == 1;
    }
    if (mode != Mode::Msg) {
        set_color(remembered);
        restore_rect(saved);
    }
    return yes;
}
