// Helpers of the table tests: a scratch folder per test, file bytes, limits.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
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

// How many of the pages of [from, to) of the file are in memory.
inline long resident_pages(int fd, int64_t from, int64_t to) {
    const long page = sysconf(_SC_PAGESIZE);
    void* map = mmap(nullptr, size_t(to - from), PROT_READ, MAP_SHARED, fd, from);
    if (map == MAP_FAILED) return -1;
    std::vector<unsigned char> in(size_t((to - from + page - 1) / page));
    long n = -1;
    if (mincore(map, size_t(to - from), in.data()) == 0) {
        n = 0;
        for (unsigned char c : in) n += c & 1;
    }
    munmap(map, size_t(to - from));
    return n;
}
// The files the process has open.
inline long open_files() {
    std::filesystem::directory_iterator fds("/proc/self/fd");
    return std::distance(begin(fds), end(fds));
}

}  // namespace tabletest
