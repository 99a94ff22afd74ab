// Placeholder until the file picker lands: an empty list that quits.
#include "app/picker.h"

#include "app/state.h"

void P_ARRAY(const std::string&) { G.NEWONE = {"<quit>"}; }
void FILESELECT() { G.ACTION = 0; }
