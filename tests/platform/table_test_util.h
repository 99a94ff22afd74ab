// Helpers of the table tests: a scratch folder per test, file bytes, limits.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/table.h"
#include "platform/zipindex.h"
#include "support/files.h"
#include "support/scratch_dir.h"

namespace tabletest {

using support::read_bytes;
using support::ScratchDir;  // each test in a fresh folder
using support::write_bytes;

// The ten fields of the run's output table, as the program makes it.
inline const std::vector<FieldDef> OUTPUT_FIELDS = {
    {"LASTNAME", 'C', 20, 0},  {"FIRSTNAME", 'C', 10, 0}, {"SSNO", 'C', 11, 0},
    {"BIRTHDATE", 'C', 11, 0}, {"DEATHDATE", 'C', 11, 0}, {"AGEATDEATH", 'C', 2, 0},
    {"BIRTHSTATE", 'C', 2, 0}, {"DEATHSTATE", 'C', 2, 0}, {"RESZIP", 'C', 5, 0},
    {"BENZIP", 'C', 5, 0}};

// Files may not grow past `bytes` while it lives: writes beyond fail, as on
// a full disk.
struct FileSizeLimit {
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes) {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

// The files the process has open.
inline long open_files() {
    std::filesystem::directory_iterator fds("/proc/self/fd");
    return std::distance(begin(fds), end(fds));
}

}  // namespace tabletest
