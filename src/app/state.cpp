/*
 * Defines G, the one state object the program's steps share.
 */
#include "app/state.h"

SharedState G;
