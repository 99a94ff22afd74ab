// Placeholder until the zip subsystem lands.
#include "zip/zipupdate.h"

bool ZIPUPDATE() { return false; }
