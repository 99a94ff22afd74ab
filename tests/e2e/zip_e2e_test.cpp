// The zip database in a real terminal (tmux): F8 in the options dialog, F7
// from the picker, the dialog and a listing pause, and the update pass of a
// run with its progress box and its Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tmux_harness.h"
#include "platform/table.h"
#include "platform/zipindex.h"

using e2e::TmuxRun;

namespace {
// SGR colours as tmux reports them.
constexpr int FG_BRIGHT_WHITE = 97, FG_BLACK = 30;
constexpr int BG_CYAN = 46, BG_BLUE = 44, BG_WHITE = 47, BG_BROWN = 43;

// A death-index file of n persons; person i lives under zip 1000i (two
// localities) and gets benefits under zip 2000i (one locality).
std::string death_index(int n) {
    std::string out = "0 HEAD\r\n1 SOUR SSDF\r\n1 DEST DISKETTE\r\n";
    for (int i = 1; i <= n; ++i) {
        std::string num = std::to_string(i);
        std::string zip_r = std::to_string(10000 + i), zip_b = std::to_string(20000 + i);
        out += "0 @I" + num + "@ INDI\r\n1 NAME PERSON/NAME" + num +
               "/\r\n1 BIRT\r\n2 DATE 13 SEP 1901\r\n";
        out += "2 PLAC Salem, Minnesota\r\n1 DEAT\r\n2 DATE 1 OCT 1958\r\n2 PLAC Alaska\r\n";
        out += "1 NOTE SSN: 746-40-3852\r\n1 NOTE Death Residence Localities\r\n";
        out += "1 NOTE Zip Code: " + zip_r + "\r\n2 CONT TOWN " + num + "\r\n2 CONT VILLAGE " +
               num + "\r\n";
        out += "1 NOTE Death Benefit Localities\r\n1 NOTE Zip Code: " + zip_b + "\r\n2 CONT CITY " +
               num + "\r\n";
    }
    return out + "0 TRLR\r\n";
}

// Columns of a screen row (rows are UTF-8 with one glyph per column).
std::string cols(const std::string& row, int from, int to) {
    std::string out;
    int col = 0;
    for (size_t i = 0; i < row.size();) {
        unsigned char c = static_cast<unsigned char>(row[i]);
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (col >= from && col <= to) out += row.substr(i, len);
        i += len;
        ++col;
    }
    return out;
}

struct Zips {
    long count = 0;
    bool index_matches = false;
};
// What the program left in MRTZIP.DBF/.NTX, read by our own table module.
Zips read_zips(const TmuxRun& run) {
    Zips z;
    std::string dbf = run.dir() + "/MRTZIP.DBF", ntx = run.dir() + "/MRTZIP.NTX";
    ZipDb* db = zipdb_open(false, dbf, ntx);
    z.count = zipdb_count(db);
    long in_order = 0;
    for (zipdb_top(db); !zipdb_eof(db); zipdb_next(db)) ++in_order;
    z.index_matches = in_order == z.count;
    zipdb_close(db);
    return z;
}

void pick_first_file(TmuxRun& run) {
    ASSERT_TRUE(run.wait_for("<quit>")) << run.screen_text();
    run.keys({"Down", "Enter"});
    ASSERT_TRUE(run.wait_for("Begin printing")) << run.screen_text();
}

// From the options dialog: "Begin printing and/or creating files", then the
// pause question's answer (0 Continuous, 1 Pause each one).
void begin_listing(TmuxRun& run, int pause_answer) {
    run.keys({"End", "Up", "Enter"});
    ASSERT_TRUE(run.wait_for("Pause after each")) << run.screen_text();
    if (pause_answer) run.keys({"Down"});
    run.keys({"Enter"});
}

void expect_status(TmuxRun& run, const std::string& text, int bg) {
    ASSERT_TRUE(run.wait_for(text)) << run.screen_text();
    auto cells = run.cells();
    for (int c = 64; c <= 76; ++c) {
        EXPECT_EQ(cells[1][c].fg, FG_BRIGHT_WHITE) << c;
        EXPECT_EQ(cells[1][c].bg, bg) << c;
    }
    EXPECT_EQ(cols(run.screen()[1], 64, 76), text);
}
}  // namespace

TEST(ZipE2E, F8InTheDialogAndTheListAfterARun) {
    TmuxRun run;
    run.write_file("SAMPLE.GED", death_index(4));
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.wait_for("<quit>"));

    // Nothing learned yet: F7 from the picker shows the message box.
    run.keys({"F7"});
    ASSERT_TRUE(run.wait_for("No zips available.")) << run.screen_text();
    EXPECT_TRUE(run.wait_for("Process a file with Zips On (F8)"));
    run.keys({"x"});
    ASSERT_TRUE(run.wait_for("<DEL active>"));
    run.wait_quiet();
    EXPECT_EQ(run.screen_text().find("No zips available."), std::string::npos);

    pick_first_file(run);
    expect_status(run, "(F8) Zips OFF", BG_BLUE);
    run.keys({"F8"});
    expect_status(run, "(F8) Zips ON ", BG_CYAN);
    run.keys({"F8"});
    expect_status(run, "(F8) Zips OFF", BG_BLUE);
    run.keys({"F8"});
    expect_status(run, "(F8) Zips ON ", BG_CYAN);

    // A continuous listing ends without a message, back in the picker.
    begin_listing(run, 0);
    ASSERT_TRUE(run.wait_for("<DEL active>", 10000)) << run.screen_text();
    expect_status(run, "(F8) Zips ON ", BG_CYAN);
    EXPECT_FALSE(run.file_exists("MRT.DBF"));
    Zips z = read_zips(run);
    EXPECT_EQ(z.count, 12);
    EXPECT_TRUE(z.index_matches);

    // F7 from the picker: the list in key order, highlight on the first row.
    run.wait_quiet();
    auto picker = run.screen();
    run.keys({"F7"});
    ASSERT_TRUE(run.wait_for("MRT Zips - Pre-print Version")) << run.screen_text();
    auto rows = run.screen();
    EXPECT_EQ(cols(rows[4], 8, 24), "10001  TOWN 1    ");
    EXPECT_EQ(cols(rows[5], 8, 24), "10001  VILLAGE 1 ");
    EXPECT_EQ(cols(rows[15], 8, 24), "20004  CITY 4    ");
    EXPECT_EQ(cols(rows[16], 5, 67), std::string(63, ' '));
    auto cells = run.cells();
    EXPECT_EQ(cells[4][8].fg, FG_BLACK);
    EXPECT_EQ(cells[4][8].bg, BG_WHITE);
    EXPECT_EQ(cells[5][8].fg, FG_BRIGHT_WHITE);
    EXPECT_EQ(cells[5][8].bg, BG_BROWN);
    run.keys({"Down"});
    run.wait_quiet();
    cells = run.cells();
    EXPECT_EQ(cells[4][8].bg, BG_BROWN);
    EXPECT_EQ(cells[5][8].bg, BG_WHITE);
    run.keys({"Escape"});
    run.wait_quiet();
    // What the window covered is back (the picker's callback may redraw its
    // scroll arrows at columns 3 and 20 meanwhile).
    rows = run.screen();
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(cols(rows[r], 4, 19), cols(picker[r], 4, 19)) << "row " << r;
        EXPECT_EQ(cols(rows[r], 21, 70), cols(picker[r], 21, 70)) << "row " << r;
    }

    // F7 in the options dialog returns to the dialog as it was.
    pick_first_file(run);
    run.wait_quiet();
    auto dialog = run.screen();
    run.keys({"F7"});
    ASSERT_TRUE(run.wait_for("MRT Zips - Pre-print Version")) << run.screen_text();
    run.keys({"Enter"});
    run.wait_quiet();
    EXPECT_EQ(run.screen(), dialog);
    // The same file again adds nothing.
    begin_listing(run, 0);
    ASSERT_TRUE(run.wait_for("<DEL active>", 10000)) << run.screen_text();
    EXPECT_EQ(read_zips(run).count, 12);
}

TEST(ZipE2E, F7AtAListingPauseAndTheRunGoesOn) {
    TmuxRun run;
    run.write_file("PEOPLE.GED", death_index(20));
    ASSERT_TRUE(run.start());
    pick_first_file(run);
    run.keys({"F8"});
    expect_status(run, "(F8) Zips ON ", BG_CYAN);
    begin_listing(run, 1);
    ASSERT_TRUE(run.wait_for("Nonstop", 10000)) << run.screen_text();
    run.wait_quiet();
    auto paused = run.screen();
    EXPECT_NE(run.screen_text().find("NAME17, PERSON"), std::string::npos) << run.screen_text();

    run.keys({"F7"});
    ASSERT_TRUE(run.wait_for("MRT Zips - Pre-print Version")) << run.screen_text();
    EXPECT_EQ(cols(run.screen()[4], 8, 20), "10001  TOWN 1");
    run.keys({"NPage"});  // 60 pairs: the next page begins with the 19th
    run.wait_quiet();
    EXPECT_EQ(cols(run.screen()[4], 8, 21), "10010  TOWN 10") << run.screen_text();
    run.keys({"Escape"});
    run.wait_quiet();
    EXPECT_EQ(run.screen(), paused);

    // The pause still waits for its key; the run then lists the rest.
    run.keys({"Space"});
    ASSERT_TRUE(run.wait_for("NAME20, PERSON", 10000)) << run.screen_text();
    ASSERT_TRUE(run.wait_for("End of Listing", 10000)) << run.screen_text();
    run.keys({"Enter"});
    ASSERT_TRUE(run.wait_for("<DEL active>")) << run.screen_text();
    EXPECT_FALSE(run.file_exists("MRT.DBF"));
    EXPECT_EQ(read_zips(run).count, 60);
}

TEST(ZipE2E, EscDuringThePassCancelsTheRun) {
    TmuxRun run;
    run.write_file("LARGE.GED", death_index(250000));
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.wait_for("<quit>"));
    run.keys({"F8"});  // in the picker
    expect_status(run, "(F8) Zips ON ", BG_CYAN);
    pick_first_file(run);
    begin_listing(run, 0);

    ASSERT_TRUE(run.wait_for("MRT Zip Update", 30000)) << run.screen_text();
    auto rows = run.screen();
    auto cells = run.cells();
    run.keys({"Escape"});
    EXPECT_EQ(cols(rows[4], 42, 55), "MRT Zip Update");
    EXPECT_EQ(cols(rows[9], 26, 48), "MRT entries to verfify:");
    EXPECT_EQ(cols(rows[9], 51, 60), "   4000004");
    EXPECT_EQ(cols(rows[21], 39, 59), "(Press ESC to cancel)");
    EXPECT_EQ(cols(rows[20], 44, 53), "Zip  Added");
    EXPECT_EQ(cells[7][30].fg, FG_BRIGHT_WHITE);
    EXPECT_EQ(cells[7][30].bg, BG_CYAN);

    // The run ends at once: back in the picker, no work table, no listing.
    ASSERT_TRUE(run.wait_for("<DEL active>", 10000)) << run.screen_text();
    run.wait_quiet();
    EXPECT_EQ(run.screen_text().find("NAME"), std::string::npos) << run.screen_text();
    EXPECT_NE(run.screen_text().find("MRT PRINT was developed"), std::string::npos)
        << run.screen_text();
    EXPECT_FALSE(run.file_exists("MRT.DBF"));
    // What the pass learned before the Esc stays, with a matching index.
    Zips z = read_zips(run);
    EXPECT_GT(z.count, 0);
    EXPECT_LT(z.count, 750000);
    EXPECT_TRUE(z.index_matches);
}
