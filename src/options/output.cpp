// Placeholder until the options dialog lands.
#include "options/output.h"

#include "app/state.h"

void OUTPUT() { G.ACTION = 1; }
