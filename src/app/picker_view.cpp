// F10 in the file list: the highlighted file in the external viewer.
#include "app/picker_actions.h"
#include "core/state.h"
#include "platform/cells.h"
#include "platform/files.h"
#include "platform/viewer.h"
#include "screen/patbox.h"

void view_entry(int entry) {
    if (entry <= 1) return;  // "<quit>" names no file
    // The listed file itself, by its name as the directory gave it.
    const std::string& name = G.NEWONE[static_cast<size_t>(entry - 1)];

    G.TEMPBUF = save_rect(0, 0, 24, 79);
    bool shown = view_file(listed_file_path(G.MASKTOUSE, name));
    restore_rect(G.TEMPBUF);
    if (!shown) PATBOX("No viewer program found.");
}
