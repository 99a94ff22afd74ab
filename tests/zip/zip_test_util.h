// Helpers of the zip tests: a scratch directory with the zip database and
// the work table, and reading back what the program left.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/state.h"
#include "platform/cells.h"
#include "platform/headless.h"
#include "platform/table.h"
#include "platform/zipindex.h"
#include "support/scratch_dir.h"

namespace ziptest {

using Pair = std::pair<std::string, std::string>;  // ZIPMRT, ZIPDESC at full width

inline std::string pad(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}
inline Pair pair(const std::string& zip, const std::string& desc) {
    return {pad(zip, 5), pad(desc, 50)};
}

// Each test runs headless in a fresh empty directory, removed afterwards.
class ZipDir : public support::ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        headless_reset();
        G = SharedState{};
    }
};

// MRTZIP.DBF holding the pairs in this record order, with a fresh index.
inline void make_zip_table(const std::vector<Pair>& pairs) {
    tbl_create("MRTZIP.DBF", {{"ZIPMRT", 'C', 5, 0}, {"ZIPDESC", 'C', 50, 0}});
    Table* t = tbl_open("MRTZIP.DBF");
    for (const Pair& p : pairs) tbl_append_raw(t, p.first + p.second);
    tbl_close(t);
    zipdb_build_index();
}

// MRT.DBF holding the lines (each cut or padded to 60), as a run loads it.
inline void make_work_table(const std::vector<std::string>& lines) {
    tbl_create("MRT.DBF", {{"LINER", 'C', 60, 0}});
    Table* t = tbl_open("MRT.DBF");
    for (const std::string& l : lines) tbl_append_raw(t, l);
    tbl_close(t);
}

// The records of MRTZIP.DBF in record order.
inline std::vector<Pair> zip_records() {
    std::vector<Pair> out;
    Table* t = tbl_open_read("MRTZIP.DBF");
    for (tbl_top(t); !tbl_eof(t); tbl_next(t))
        out.emplace_back(tbl_get(t, "ZIPMRT"), tbl_get(t, "ZIPDESC"));
    tbl_close(t);
    return out;
}

// Columns from..to of a screen row as UTF-8.
inline std::string screen_text(int row, int from, int to) {
    std::string all = row_text(row);
    // row_text is UTF-8: walk code points to the wanted columns.
    std::string out;
    int col = 0;
    for (size_t i = 0; i < all.size();) {
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(all[i]);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        if (col >= from && col <= to) out += all.substr(i, len);
        i += len;
        ++col;
    }
    return out;
}

inline std::vector<Cell> screen_snapshot() {
    return std::vector<Cell>(screen_cells(), screen_cells() + SCREEN_ROWS * SCREEN_COLS);
}

}  // namespace ziptest
