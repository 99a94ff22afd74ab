#include "engine/recloop.h"

#include "app/state.h"
#include "engine/getage.h"
#include "engine/outrec.h"
#include "engine/person.h"
#include "engine/run.h"
#include "engine/workcursor.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "platform/terminal.h"

namespace {

bool is_level0(std::string_view line) { return !line.empty() && line[0] == '0'; }

std::string first5(const std::string& entry) {
    std::string zip = entry.substr(0, 5);
    zip.resize(5, ' ');
    return zip;
}

// The zips that go into the output records: the first residence and benefit
// entries of the split lists, or the last zips of each kind of the marked list.
void add_output_records(NoteStyle style) {
    if (style == NoteStyle::Split)
        ADDOUTRECS(first5(NOTEENTRY(G.NOTEA, 1)), first5(NOTEENTRY(G.NOTEB, 1)));
    else ADDOUTRECS(G.RZIP1, G.BZIP1);
}

}  // namespace

void FINDINDI() {
    WORKTOP();
    while (WORKLINE().find("INDI") == std::string_view::npos) {
        WORKSKIP(1);
        MRTABORT();  // ends the program once past the last record
        if (WORKEOF()) return;
    }
    WORKSKIP(1);
}

void KEYTEST() {
    flush_soon();  // keeps a real terminal's screen current during long loops
    if (key_waiting()) read_key_nowait();
}

bool LOOPGOESON() { return !WORKEOF() && last_key() != ESC; }

void RECORDLOOP(const PersonLayout& layout) {
    while (LOOPGOESON()) {
        std::string_view line = WORKLINE();
        if (is_level0(line)) {
            if (line.substr(2, 4) == "TRLR") return;
            WORKSKIP(1);
            KEYTEST();
            continue;
        }
        G.NAMECTR = layout.namectr;
        READPERSON(layout.name_width);
        SCANNOTES(layout.notes, layout.count, layout.wide_blanks);
        G.PRINTIT = SURNAMEPASSES(G.SURNAME, G.LNAME);
        if (G.PRINTIT) {
            layout.page_check();
            GETAGE(G.BDATE, G.DDATE);
            add_output_records(layout.notes);
            layout.lines();
        }
        CALCDONE();
        KEYTEST();
    }
}
