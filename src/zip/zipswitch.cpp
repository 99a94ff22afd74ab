// Placeholder until the zip subsystem lands.
#include "zip/zipswitch.h"

#include "app/state.h"

void ACTIZIP() { G.ZIPACTIVE = !G.ZIPACTIVE; }
void ACTIZIP2() {}
