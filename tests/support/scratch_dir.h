// A fresh folder as the current directory for one test, removed afterwards
// (also when a test left parts of it unreadable or unwritable).
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/run_tables.h"
#include "platform/failure.h"
#include "platform/table.h"

namespace support {

namespace fs = std::filesystem;

struct ScratchFolder {
    fs::path old = fs::current_path();
    fs::path dir;
    explicit ScratchFolder(const std::string& prefix = "mrt_test") {
        std::string tmpl = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
        dir = mkdtemp(tmpl.data());
        fs::current_path(dir);
    }
    ~ScratchFolder() {
        fs::current_path(old);
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.is_directory())
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// The fixture of tests that work on files: each test in its own scratch
// folder; every table and zip database still open is closed before the
// folder goes.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override { folder_.emplace(); }
    void TearDown() override {
        try {
            close_tables();  // waits for a load still running, too
        } catch (const ProgramEnded&) {
            tbl_close_all();  // the load failed: its report ended the program
        }
        folder_.reset();
    }
    const fs::path& folder() const { return folder_->dir; }

private:
    std::optional<ScratchFolder> folder_;
};

}  // namespace support
