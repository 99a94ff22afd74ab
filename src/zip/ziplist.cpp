// Placeholder until the zip subsystem lands.
#include "zip/ziplist.h"

void SHOWZIP() {}
