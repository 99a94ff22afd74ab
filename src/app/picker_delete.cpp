// Del in the file list: the question, then the deletion.
#include "app/picker_actions.h"
#include "app/picker_list.h"
#include "core/state.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/files.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "screen/chgattr.h"
#include "screen/frames.h"

namespace {

std::string trim_right(const std::string& s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// The longest name that fits inside the box when it ends in column 43.
constexpr size_t NAME_ROOM = 21;

}  // namespace

void DELWARN() {
    G.MRTWARN = save_rect(6, 22, 20, 59);
    G.OLDCOLOR = get_color();
    set_color("+w/r");
    draw_box(6, 22, 19, 57, PBXFRAME(2));
    draw_shadow(6, 22, 19, 57);
    put_text(8, 24, "        Delete file?            ");
    put_text(12, 24, "     Press the DEL key again    ");
    put_text(13, 24, "       to delete this file      ");
    put_text(14, 24, "             * OR *             ");
    put_text(15, 24, "     any other key to abort,    ");
    put_text(16, 24, "     take NO action & return    ");
    put_text(17, 24, "     to the previous screen.    ");
    // The name ends in column 43; a longer one than the box holds is cut.
    std::string name = G.FILETOERAS.substr(0, NAME_ROOM);
    put_text(10, 44 - static_cast<int>(name.size()), name);
    wait_key();
    set_color(G.OLDCOLOR);
}

void delete_entry(int entry, int row) {
    const std::string& listed = G.NEWONE[static_cast<size_t>(entry - 1)];
    G.FILETOERAS = trim_right(listed);
    DELWARN();
    if (last_key() == DELE) {
        // Only the listed file itself is deleted (its name as the directory
        // gave it, trailing blanks included), never another file whose name
        // differs in letter case or blanks. A refused deletion is not
        // reported: the rebuilt list shows the file.
        delete_listed_file(G.MASKTOUSE, listed);
        P_ARRAY(G.MASKTOUSE);
        int count = static_cast<int>(G.NEWONE.size());
        G.AESTART = G.AESTART > count ? count : entry;
    } else {
        G.AESTART = entry;
    }
    G.ASTART = row;
    restore_rect(G.MRTWARN);
}
