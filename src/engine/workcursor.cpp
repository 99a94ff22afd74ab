#include "engine/workcursor.h"

#include <string>

#include "app/state.h"
#include "platform/table.h"

std::string_view WORKLINE() { return tbl_view(G.WORKTABLE, 0); }
void WORKSKIP(long n) { tbl_skip(G.WORKTABLE, n); }
bool WORKEOF() { return tbl_eof(G.WORKTABLE); }
long WORKRECNO() { return tbl_recno(G.WORKTABLE); }
void WORKTOP() { tbl_top(G.WORKTABLE); }
