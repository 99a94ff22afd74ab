#include "engine/workcursor.h"

#include "platform/table.h"

void work_top() { tbl_top(G.WORKTABLE); }
