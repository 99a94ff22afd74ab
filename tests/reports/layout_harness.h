// Test harness for the record loops: a scratch folder as the current
// directory, the run's tables created and opened as the processing run
// leaves them for a record loop, and the printer pointed at a file.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/run_tables.h"
#include "core/state.h"
#include "engine/createit.h"
#include "platform/headless.h"
#include "platform/lines.h"
#include "platform/printer.h"
#include "platform/table.h"
#include "support/files.h"
#include "support/scratch_dir.h"

namespace layout_harness {

namespace fs = std::filesystem;

inline fs::path fixture(const std::string& name) {
    return fs::path(MRT_SOURCE_DIR) / "tests" / "fixtures" / "reports" / name;
}

inline std::string slurp(const fs::path& p) { return support::read_bytes(p); }

// Compares bytes with a golden file; MRT_UPDATE_GOLDEN=1 rewrites the file.
inline void expect_golden(const std::string& bytes, const std::string& golden) {
    fs::path path = fixture(golden);
    if (std::getenv("MRT_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << bytes;
        return;
    }
    ASSERT_TRUE(fs::exists(path)) << path;
    std::string want = slurp(path);
    if (bytes == want) return;
    size_t at = 0;
    while (at < bytes.size() && at < want.size() && bytes[at] == want[at]) ++at;
    size_t from = at > 80 ? at - 80 : 0;
    ADD_FAILURE() << golden << ": first difference at byte " << at << " of " << bytes.size()
                  << " (want " << want.size() << ")\n got: " << bytes.substr(from, 160)
                  << "\nwant: " << want.substr(from, 160);
}

// The rows of a one-field or many-field table, each record's fields joined.
inline std::vector<std::string> table_rows(const std::string& table) {
    Table* t = tbl_open_read(table);
    std::vector<std::string> rows;
    for (tbl_top(t); !tbl_eof(t); tbl_next(t)) {
        std::string row;
        for (int i = 0; i < tbl_field_count(t); ++i) row += tbl_get(t, i);
        rows.push_back(row);
    }
    tbl_close(t);
    return rows;
}

class RunFolder : public support::ScratchDir {
protected:
    fs::path dir, printer_file;

    void SetUp() override {
        ScratchDir::SetUp();
        dir = folder();
        printer_file = dir / "PRINTER.PRN";
        setenv("MRT_PRINTER", printer_file.c_str(), 1);
        G = SharedState{};
        headless_reset();
        set_margin(0);
        screen_copy_on();
    }

    void TearDown() override {
        printer_off();
        ScratchDir::TearDown();  // also waits for a load still running
        unsetenv("MRT_PRINTER");
    }

    // Creates the run's tables, loads the source into MRT.DBF beside the
    // record loop and opens the tables the options ask for, as a run without
    // the zip pass does; cursor on record 1.
    void open_run(const fs::path& ged) {
        G.FILETOUSE = ged.filename().string();
        G.LINECK = false;  // as every run starts; the pause question sets it
        begin_work_load(ged.string(), true);
        CREATEIT();
        close_tables();
        load_work_table(ged.string(), true);
        open_run_tables();
        G.NOTEA.assign(50, " ");
        G.NOTEB.assign(50, " ");
    }

    // Printer output on, the set-up bytes sent and the margin set, as the run
    // does before a printed layout.
    void start_printer(const std::string& setup, int margin) {
        set_margin(0);
        printer_on();
        screen_copy_off();
        report_line(setup);
        set_margin(margin);
    }

    // Everything the printer received.
    std::string printed() {
        printer_off();
        return slurp(printer_file);
    }

    // The fixed-width text lines the run wrote, without their line ends.
    static std::vector<std::string> text_lines() {
        close_tables();
        const std::string text = slurp(run_lines_path());
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }

    // The rows of a table, after every open table is closed.
    static std::vector<std::string> records(const std::string& table) {
        close_tables();
        return table_rows(table);
    }
};

}  // namespace layout_harness
