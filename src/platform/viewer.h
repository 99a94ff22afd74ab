// The external text viewer.
#pragma once
#include <string>

// Shows a file in an external viewer and waits for it to end: the program
// LIST found on PATH, else the program named by $PAGER, else less, else
// more. The path is the program's one and only argument (no shell ever reads
// it). Returns false when none of them could be started.
bool view_file(const std::string& path);
