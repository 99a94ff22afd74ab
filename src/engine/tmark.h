/*
 * Prints a label to stderr with the milliseconds passed since the first call anywhere.
 */
#pragma once
#include <chrono>
#include <cstdio>
inline void TMARK(const char* what) {
    static auto t0 = std::chrono::steady_clock::now();
    std::fprintf(stderr, "%8.2f ms %s\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(), what);
}
