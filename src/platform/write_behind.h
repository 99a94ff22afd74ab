// A file written from start to end in large blocks, each block written by a
// worker (platform/worker.h) while the program's thread fills the next one,
// so that the program does not wait for the file system as it goes (the way
// the printer's plain-file target is written). A write that fails on the
// worker goes to the error routine at the writer's next call.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct WriteBehind;

// Creates the file (or empties an existing one); the error routine offers
// its Retry when it cannot.
WriteBehind* wb_create(const std::string& path);
// Room for `n` more bytes (at most a block) at the end of the file, to be
// filled before the next call. When it reports a failed write, the writer
// is still to be abandoned.
char* wb_room(WriteBehind* w, size_t n);
// Writes the rest and then `last` (at most a block), and closes the file.
// The writer is gone afterwards, also when the error routine ends the
// program on a failed write.
void wb_close(WriteBehind* w, std::string_view last = {});
// Closes the file without writing the rest and without reporting anything
// (for a program that ends).
void wb_abandon(WriteBehind* w);
