// A run followed from outside the screen (a batch run): told of every person
// record the record loop reads, of every line of the screen listing and of
// the zip pass's progress.
#pragma once
#include <string_view>

struct RunWatch {
    // After each person record; G.PRINTIT says whether it passed the filter.
    void (*person)() = nullptr;
    // Each line of the screen listing, as the screen shows it (code page 437).
    void (*listed)(std::string_view line) = nullptr;
    // Now and then during the zip pass: work-table lines passed and in all.
    void (*zip_lines)(long passed, long lines) = nullptr;
};

// Sets the watch (an empty one: nobody watches, the default).
void watch_run(const RunWatch& watch);
const RunWatch& run_watch();
