// F5 in the file list: a new file mask, typed on the status line.
#include "app/picker_actions.h"
#include "app/picker_list.h"
#include "core/constants.h"
#include "core/state.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/field.h"
#include "screen/chgattr.h"
#include "screen/mainscreen.h"
#include "zip/zipswitch.h"

namespace {
// The field starts in column 12, so 60 characters end in column 71, right before the closing " >".
constexpr size_t MASK_FIELD = 60;
}

void change_mask() {
    // Reaches one row and two columns beyond the box, to cover its shadow as well.
    G.MRTWARN = save_rect(6, 15, 18, 66);
    set_color("+W/gr");
    draw_box(6, 15, 17, 64, cp437("╔═╗║╝═╚║ "));
    draw_shadow(6, 15, 17, 64);
    put_text(8, 19, "Complete path required including file spec");
    put_text(10, 19, "Example:     B:*.GED");
    put_text(11, 32, "A:\\*.*");
    put_text(12, 32, "C:\\VOR\\MRT\\*.GED");
    put_text(14, 19, "A blank path is equivelant to *.*      ");
    put_text(15, 19, "Escape aborts & ignores any changes");

    G.ACTION = ACTION_PICK;
    set_color(G.OLDCOLOR);
    cursor_show(true);
    // Blanks fill the field up to its full width; a mask that is already longer is not cut.
    if (G.MASKTOUSE.size() < MASK_FIELD) G.MASKTOUSE.resize(MASK_FIELD, ' ');
    put_text(24, 5, "< F5 = ");
    put_text(24, 72, " >");
    // Esc gives the field back the mask it had.
    edit_field(24, 12, G.MASKTOUSE, true);
    cursor_show(false);

    // The padding must come off before the mask is used for matching. A field left blank becomes
    // "*.*", as the dialog promises.
    size_t end = G.MASKTOUSE.find_last_not_of(' ');
    if (end == std::string::npos) G.MASKTOUSE = "*.*";
    else G.MASKTOUSE.resize(end + 1);

    // Needs the trimmed mask. Its wait box lies inside the dialog, so the dialog is taken away
    // last.
    P_ARRAY(G.MASKTOUSE);
    draw_mask_line();
    ACTIZIP2();
    restore_rect(G.MRTWARN);
}
