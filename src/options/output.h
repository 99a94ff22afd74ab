// The output options dialog: layout, text file, table file, surname filter.
#pragma once

// The dialog's text for a choice of PRINTTYPE (1 "Do NOT send to the
// printer", 2-5 the printed layouts); "" for any other value.
const char* layout_menu_text(int printtype);

// Lets the user choose layout, files and filter; sets G.ACTION to 1 (back to
// the file picker), 3 (start the run) or 0 (quit).
void OUTPUT();
// The "already exists!" box for the text file G.ASCNAME; the answer goes to
// G.AKEY (1 decline, 2 add, 3 overwrite, 0 Esc).
void ASCWARN();
// The same box for the table file G.DBFNAME; the answer goes to G.WKEY.
void DUPWARN();
