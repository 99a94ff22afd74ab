#include "app/picker_list.h"

#include <algorithm>

#include "core/state.h"
#include "platform/cells.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "screen/frames.h"

namespace {

// The list holds "<quit>" and at most this many names.
constexpr size_t LIST_ENTRIES = 4096;

}  // namespace

void P_ARRAY(const std::string& mask) {
    G.TEMPBUF = save_rect(10, 19, 12, 56);
    draw_box(10, 19, 12, 56, PBXFRAME(1));
    put_text(11, 21, "Reading files...one moment please.");
    flush_screen();

    // Only the first names the directory delivers are taken; when they fill
    // the list, the last of them in sort order is dropped.
    std::vector<std::string> names = list_matching_files(mask, LIST_ENTRIES);
    std::sort(names.begin(), names.end());
    if (names.size() >= LIST_ENTRIES) names.resize(LIST_ENTRIES - 1);
    G.NEWONE.clear();
    G.NEWONE.reserve(names.size() + 1);
    G.NEWONE.push_back("<quit>");
    for (std::string& n : names) G.NEWONE.push_back(std::move(n));

    restore_rect(G.TEMPBUF);
}
