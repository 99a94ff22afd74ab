// Placeholder until the processing run lands.
#include "engine/run.h"

#include "app/state.h"

void MRT4() { G.ACTION = 1; }
void MRTABORT() {}
void CALCDONE() {}
