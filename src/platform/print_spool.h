// The spool of a printout: a file that keeps every byte of the printout, so
// that a printer that failed can be given the whole printout again. It is
// made in the current folder, beside the work tables, and removed from the
// folder at once: it vanishes with the printout, also when the program is
// killed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// Makes a spool file (open, already gone from the folder); asks Retry with
// "Open error <what>" until it can be made.
int spool_open(const char* what);
// Writes bytes into the spool at `at`; a spool that does not take them ends
// the program ("Write error print spool").
void spool_put(int spool, int64_t at, const char* data, size_t size);
// Hands the spool's first `size` bytes to `send` in order, in pieces; false
// as soon as `send` does. A spool that cannot be read ends the program.
bool spool_send(int spool, int64_t size, const std::function<bool(const char*, size_t)>& send);
