/*
 * Holds the one cursor step that is not inline, the rewind.
 */
#include "engine/workcursor.h"

void work_top() { reader_top(G.WORKREADER); }
