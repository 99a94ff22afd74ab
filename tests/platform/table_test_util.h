// Helpers of the table tests: a scratch directory per test, file bytes.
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

namespace tabletest {

// Each test runs in a fresh empty directory, removed afterwards.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        char tmpl[] = "/tmp/mrt_table_XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        zipdb_close_all();
        tbl_close_all();
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path old_, dir_;
};

// The ten fields of the run's output table, as the program makes it.
inline const std::vector<FieldDef> OUTPUT_FIELDS = {
    {"LASTNAME", 'C', 20, 0},  {"FIRSTNAME", 'C', 10, 0}, {"SSNO", 'C', 11, 0},
    {"BIRTHDATE", 'C', 11, 0}, {"DEATHDATE", 'C', 11, 0}, {"AGEATDEATH", 'C', 2, 0},
    {"BIRTHSTATE", 'C', 2, 0}, {"DEATHSTATE", 'C', 2, 0}, {"RESZIP", 'C', 5, 0},
    {"BENZIP", 'C', 5, 0}};

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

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
