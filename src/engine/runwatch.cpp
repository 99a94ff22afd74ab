/*
 * Keeps one shared RunWatch, replaced whole by watch_run, read by reference.
 */
#include "engine/runwatch.h"

namespace {
RunWatch g_watch;
}

void watch_run(const RunWatch& watch) { g_watch = watch; }
const RunWatch& run_watch() { return g_watch; }
