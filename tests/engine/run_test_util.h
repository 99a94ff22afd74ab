// Helpers of the processing-run tests: each test runs headless in a fresh
// folder with a fresh shared state, its printer a file in that folder.
#pragma once
// Before gtest, whose fail_fatal macro would otherwise spoil the error routine's name.
#include "platform/failure.h"
// clang-format off
#include <gtest/gtest.h>
// clang-format on
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/run_tables.h"
#include "core/state.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/printer.h"
#include "platform/table.h"
#include "platform/table_test_util.h"

#ifndef MRT_SOURCE_DIR
#error "MRT_SOURCE_DIR must name the source tree"
#endif

namespace runtest {

inline std::string fixture(const std::string& name) {
    return std::string(MRT_SOURCE_DIR) + "/tests/fixtures/run/" + name;
}

using tabletest::read_bytes;
using tabletest::write_bytes;

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

// The work tables a run must never leave behind.
inline bool no_work_tables() {
    for (const char* name : {"MRT.DBF", "MRT2.DBF", "ASCTEMP.DBF", "MRTDBF.DBF", "TEMPLATE.DBF"})
        if (exists(name)) return false;
    return true;
}

// Cells col..col+n-1 of a row as UTF-8.
inline std::string cells_text(int row, int col, int n) {
    return cp437_to_utf8(row_bytes(row).substr(col, n));
}

// In a key list for script(): the keys after it are typed only at the next
// wait for a key, not ahead of time (the run empties the keyboard buffer, and
// its record loops read waiting keys).
constexpr int HOLD = 1 << 20;

inline void script(const std::vector<int>& keys) {
    for (int k : keys) {
        if (k == HOLD) script_hold(1 << 30);
        else script_keys({k});
    }
}

class RunTest : public support::ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        dir_ = folder();
        headless_reset();
        G = SharedState{};
        set_color("+W/B");
        printer_ = (dir_ / "printer.out").string();
        setenv("MRT_PRINTER", printer_.c_str(), 1);
        set_margin(0);
        screen_copy_on();
    }
    void TearDown() override {
        printer_off();
        ScratchDir::TearDown();  // also waits for a load still running
        G = SharedState{};
        unsetenv("MRT_PRINTER");
    }
    // Picks a source file as the file picker would.
    void pick(const std::string& path, const std::string& name = "THREE.GED") {
        G.READTHIS = path;
        G.FILETOUSE = name;
    }
    std::string printed() const { return read_bytes(printer_); }

    std::filesystem::path dir_;
    std::string printer_;
};

}  // namespace runtest
