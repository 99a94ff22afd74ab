// Placeholders until the table module and the keyboard layer are on main.
#include "app/state.h"
#include "engine/listing.h"
#include "engine/recloop.h"
#include "engine/workcursor.h"

void KEYTEST() {}
bool LOOPGOESON() { return !WORKEOF(); }
void LISTSTEP() {}
void ENDLISTING() {}
bool ENDLISTINGDUE() { return false; }
std::string LISTLINE() { return G.CNAME.substr(0, 21) + "   " + G.SS + "   " + G.BDATE; }
