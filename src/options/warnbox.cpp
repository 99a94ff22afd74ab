// The two "already exists!" boxes of the options dialog.
#include "core/state.h"
#include "options/output.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/menu.h"
#include "screen/chgattr.h"
#include "screen/frames.h"
#include "screen/punch.h"

namespace {

// Shows the box for a file and runs its three-item menu starting on the
// previous answer, which it replaces.
void exists_box(const char* first_line, const std::string& name, int& answer) {
    G.TEMPBUF = save_rect(6, 22, 20, 59);
    set_color("+w/r");
    draw_box(6, 22, 19, 57, PBXFRAME(2));
    draw_shadow(6, 22, 19, 57);
    PUNCHON();
    put_text(8, 30, first_line);
    put_text(9, 34, std::string(12, ' '));
    put_text(9, 44 - static_cast<int>(name.size()), name);  // ends in column 43
    put_text(10, 33, "already exists!");
    put_text(16, 29, "Hi-lite your choice and");
    put_text(17, 34, "press ENTER");
    answer = menu_to(
        {{12, 33, " Nope, Overs! "}, {13, 33, "  Add to it   "}, {14, 33, " Overwrite it "}},
        answer);
    PUNCHOFF();
    restore_rect(G.TEMPBUF);
    set_color(G.OLDCOLOR);
}

}  // namespace

void ASCWARN() { exists_box("The file you entered", G.ASCNAME, G.AKEY); }
void DUPWARN() { exists_box("The .DBF you entered", G.DBFNAME, G.WKEY); }
