#include "engine/workcursor.h"

#include "platform/table.h"

void WORKTOP() { tbl_top(G.WORKTABLE); }
