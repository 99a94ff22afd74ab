#include "options/output.h"

#include "core/constants.h"
#include "core/own_files.h"
#include "core/state.h"
#include "options/tablecheck.h"
#include "options/textname.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/csv.h"
#include "platform/field.h"
#include "platform/files.h"
#include "platform/keycodes.h"
#include "platform/menu.h"
#include "screen/mainscreen.h"
#include "screen/patbox.h"
#include "screen/punch.h"
#include "zip/zipswitch.h"

namespace {

constexpr char MARKER = 16;  // ► on the current choice
constexpr int ITEM_COL = 34;
constexpr int ITEM_ROWS[13] = {5, 6, 7, 8, 9, 11, 12, 15, 16, 18, 19, 20, 21};

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string trim_right(const std::string& s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string fit(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

}  // namespace

const char* layout_menu_text(int printtype) {
    switch (printtype) {
    case PRINT_SCREEN: return "Do NOT send to the printer";
    case PRINT_VOR: return "VOR text style, no localities";
    case PRINT_VOR_LOCALITIES: return "VOR text style, with localites";
    case PRINT_SINGLE: return "Single line format, no localities";
    case PRINT_SINGLE_LOCALITIES: return "Single line format, with localities";
    default: return "";
    }
}

namespace {

// One item: the marker position, a blank, the text, padded to 40.
std::string item(bool marked, const std::string& text) {
    return fit(std::string(1, marked ? MARKER : ' ') + " " + text, 40);
}

// The thirteen items as the shared state stands; the markers follow the
// choices recorded there.
std::vector<Prompt> items() {
    bool ascii = G.ASCIIMAKE == "Y", dbf = G.DBFKEEP == "Y";
    std::string texts[13] = {
        item(G.PRINTTYPE == PRINT_SCREEN, layout_menu_text(PRINT_SCREEN)),
        item(G.PRINTTYPE == PRINT_VOR, layout_menu_text(PRINT_VOR)),
        item(G.PRINTTYPE == PRINT_VOR_LOCALITIES, layout_menu_text(PRINT_VOR_LOCALITIES)),
        item(G.PRINTTYPE == PRINT_SINGLE, layout_menu_text(PRINT_SINGLE)),
        item(G.PRINTTYPE == PRINT_SINGLE_LOCALITIES, layout_menu_text(PRINT_SINGLE_LOCALITIES)),
        item(!ascii, "Do NOT make an ascii file"),
        item(ascii, "Make an ascii file, name: " + fit(G.ASCIITOMAK, 12)),
        item(!dbf, "Do NOT make a .DBF file"),
        item(dbf, "Make a .DBF file,   name: " + fit(G.DBFTOMAKE, 8) + fit(G.DBFEXT, 4)),
        item(false, "Exact surname: " + fit(G.SURNAMETOU, 20) + "   "),
        item(false, "Select a different file to process"),
        item(false, "Begin printing and/or creating files"),
        item(false, "Quit"),
    };
    std::vector<Prompt> prompts;
    for (int i = 0; i < 13; ++i) prompts.push_back({ITEM_ROWS[i], ITEM_COL, texts[i]});
    return prompts;
}

void draw_screen() {
    set_color("+W/B");
    draw_box(4, 24, 22, 75, std::string(9, ' '));
    put_text(5, 26, "Print:");
    put_text(11, 26, " Text:");
    put_text(13, 34, std::string(17, ' ') + "delimiter: " + fit(G.ASCIIWITH, 1));
    put_text(15, 26, "  DBF:");
    std::string line;
    for (int i = 0; i < 74; ++i) line += cp437("═");
    put_text(24, 4, line);
    put_text(24, 33, "< Hi-lite choice and press ENTER >");
    ACTIZIP2();
}

// Back to the file picker: the main screen's panel, label and status lines.
void back_to_picker() {
    MAINSCRN();
    put_text(22, 6, "<DEL active>");
    draw_mask_line();
    ACTIZIP2();
    G.ACTION = ACTION_PICK;
}

// Acts on the answer of an "already exists!" box: "Add to it" (2) and
// "Overwrite it" (3) keep the file and set its overwrite flag; "Nope, Overs!"
// (1) and Esc (0) drop it, and the next menu highlights the same item again.
bool existing_file_kept(int answer, std::string& overwrite) {
    if (answer == 2 || answer == 3) {
        overwrite = answer == 3 ? "Y" : "N";
        return true;
    }
    --G.MKEY;
    return false;
}

// A name of one of the program's own files (a work table, the zip
// database) is refused in a box: the run would delete the output or write
// over the user's zip data. The next menu highlights the same item again.
bool own_file_refused(const std::string& name) {
    if (!is_own_file(name)) return false;
    PATBOX(" ", name + " is a file MRT PRINT uses itself.", "Please choose another name.");
    --G.MKEY;
    return true;
}

void text_file_entry() {
    cursor_show(true);
    put_text(11, ITEM_COL, " ");
    put_text(12, ITEM_COL, std::string(1, MARKER) + " Make an ascii file, name: ");
    G.ASCIITOMAK = fit(G.ASCIITOMAK, 12);
    G.ASCIIWITH = fit(G.ASCIIWITH, 1);
    edit_fields({{12, 62, &G.ASCIITOMAK, true}, {13, 62, &G.ASCIIWITH, true}});
    if (blank(G.ASCIITOMAK)) {
        G.ASCIIMAKE = "N";
    } else {
        G.ASCIITOMAK = normalise_text_name(G.ASCIITOMAK);
        G.ASCNAME = trim_right(G.ASCIITOMAK);
        G.ASCIIMAKE = "Y";
        if (own_file_refused(G.ASCNAME)) {
            G.ASCIIMAKE = "N";
        } else if (file_exists(G.ASCNAME)) {
            ASCWARN();
            // "Add to it" for a CSV file only after the header its rows follow.
            bool refused = G.AKEY == 2 && csv_file_name(G.ASCNAME) && !csv_takes_output(G.ASCNAME);
            if (!existing_file_kept(refused ? 1 : G.AKEY, G.OWASC)) G.ASCIIMAKE = "N";
        } else {
            G.OWASC = "Y";
        }
    }
    cursor_show(false);
}

void table_file_entry() {
    cursor_show(true);
    G.DBFEXT = ".dbf";
    put_text(15, ITEM_COL, " ");
    put_text(16, ITEM_COL, std::string(1, MARKER) + " Make a .DBF file,  name:  ");
    put_text(16, 70, G.DBFEXT);
    G.DBFTOMAKE = fit(G.DBFTOMAKE, 8);
    int key = edit_field(16, 62, G.DBFTOMAKE, true);
    if (!blank(G.DBFTOMAKE) && key != ESC) {
        G.DBFKEEP = "Y";
        G.DBFNAME = trim_right(G.DBFTOMAKE) + ".dbf";
        if (own_file_refused(G.DBFNAME)) {
            G.DBFEXT = "    ";
            G.DBFKEEP = "N";
        } else if (file_exists(G.DBFNAME)) {
            DUPWARN();
            // "Add to it" only into a table that takes the run's records: the
            // answer is checked now, before anything is run.
            int answer = G.WKEY == 2 && !table_takes_output(G.DBFNAME) ? 1 : G.WKEY;
            if (!existing_file_kept(answer, G.OWDBF)) {
                G.DBFEXT = "    ";
                G.DBFKEEP = "N";
            }
        } else {
            G.OWDBF = "Y";
        }
    } else {
        G.DBFEXT = "    ";
        G.DBFKEEP = "N";
    }
    G.DBFNAME = trim_right(G.DBFTOMAKE) + ".dbf";
    cursor_show(false);
}

void surname_entry() {
    cursor_show(true);
    put_text(18, ITEM_COL, "  Exact surname: ");
    put_text(18, 71, "   ");
    G.SURNAMETOU = fit(G.SURNAMETOU, 20);
    edit_field(18, 51, G.SURNAMETOU, true);
    G.SURNAME = trim_right(G.SURNAMETOU);
    cursor_show(false);
}

}  // namespace

void OUTPUT() {
    draw_screen();
    for (;;) {
        PUNCHON();
        G.MKEY = menu_to(items(), G.MKEY);
        PUNCHOFF();
        switch (G.MKEY) {
        case 0:
        case 11: back_to_picker(); return;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5: G.PRINTTYPE = G.MKEY; break;
        case 6: G.ASCIIMAKE = "N"; break;
        case 7: text_file_entry(); break;
        case 8: G.DBFKEEP = "N"; break;
        case 9: table_file_entry(); break;
        case 10: surname_entry(); break;
        case 12: G.ACTION = ACTION_RUN; return;
        case 13: G.ACTION = ACTION_QUIT; return;
        }
        ++G.MKEY;
    }
}
