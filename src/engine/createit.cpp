// Placeholder until the table module lands.
#include "engine/createit.h"

void CREATEIT() {}
