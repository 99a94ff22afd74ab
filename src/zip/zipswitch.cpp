#include "zip/zipswitch.h"

#include "core/state.h"
#include "platform/cells.h"
#include "platform/colour.h"

namespace {
// Both texts are 13 characters, so each covers the other completely.
constexpr int STATUS_ROW = 1;
constexpr int STATUS_COL = 64;
}  // namespace

const char* zip_on_color() { return is_color() ? "+W/BG" : "N/+W"; }

void ACTIZIP() {
    G.ZIPACTIVE = !G.ZIPACTIVE;
    ACTIZIP2();
}

void ACTIZIP2() {
    if (G.ZIPACTIVE) {
        std::string saved = get_color();
        set_color(zip_on_color());
        put_text(STATUS_ROW, STATUS_COL, "(F8) Zips ON ");
        set_color(saved);
    } else {
        // The OFF text takes whatever colour is current where it is written.
        put_text(STATUS_ROW, STATUS_COL, "(F8) Zips OFF");
    }
}
