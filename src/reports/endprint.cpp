// Placeholder until the end-of-run step lands.
#include "reports/endprint.h"

#include "app/state.h"

void ENDPRINT() { G.ACTION = 1; }
void MAKETEXT() {}
