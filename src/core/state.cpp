/*
 * Defines G, whose fields start at the struct's own defaults.
 */
#include "core/state.h"

SharedState G;
