// Placeholders until the table module and the keyboard layer are on main.
#include "app/state.h"
#include "engine/listing.h"
#include "engine/outrec.h"
#include "engine/recloop.h"
#include "engine/workcursor.h"

std::string_view WORKLINE() {
    static const std::string blanks(LINE_WIDTH, ' ');
    return blanks;
}
void WORKSKIP(long) {}
bool WORKEOF() { return true; }
long WORKRECNO() { return 1; }
void WORKTOP() {}
void ADDOUTRECS(std::string_view, std::string_view) {}
void KEYTEST() {}
bool LOOPGOESON() { return !WORKEOF(); }
void LISTSTEP() {}
void ENDLISTING() {}
bool ENDLISTINGDUE() { return false; }
std::string LISTLINE() { return G.CNAME.substr(0, 21) + "   " + G.SS + "   " + G.BDATE; }
