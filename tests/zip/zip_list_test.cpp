// The zip list browser driven by scripted keys, headless.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/state.h"
#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "zip/zip_test_util.h"
#include "zip/ziplist.h"
#include "zip/zipswitch.h"

using namespace ziptest;

namespace {
constexpr uint8_t LO = 0x6F;  // bright white on brown
constexpr uint8_t HI = 0x70;  // black on white

// Zip of the n-th record in key order (n from 1): "10001", "10002", ...
std::string zip_no(int n) { return std::to_string(10000 + n); }

// A zip table of n records whose record order differs from their key order.
void make_numbered_table(int n) {
    std::vector<Pair> pairs;
    for (int i = 1; i <= n; ++i) pairs.push_back(pair(zip_no(i), "PLACE " + std::to_string(i)));
    std::reverse(pairs.begin(), pairs.end());
    make_zip_table(pairs);
}

class ZipList : public ZipDir {
protected:
    void SetUp() override {
        ZipDir::SetUp();
        set_color("+W/B");
    }
};

// The zips shown on rows 4-21 (blank rows as "").
std::vector<std::string> shown_zips() {
    std::vector<std::string> out;
    for (int r = 4; r <= 21; ++r) {
        std::string z = screen_text(r, 8, 12);
        out.push_back(z == "     " ? "" : z);
    }
    return out;
}

std::vector<int> with(std::vector<int> keys, int key) {
    keys.push_back(key);
    return keys;
}

std::vector<std::string> zips_from(int first, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < 18; ++i) out.push_back(i < count ? zip_no(first + i) : "");
    return out;
}

// The row whose zip and locality carry the highlight colour; -1 when none.
int highlight_row() {
    int found = -1;
    for (int r = 4; r <= 21; ++r) {
        if (cell_at(r, 8).attr != HI) continue;
        EXPECT_EQ(found, -1) << "two highlighted rows";
        found = r;
        for (int c = 8; c <= 12; ++c) EXPECT_EQ(cell_at(r, c).attr, HI);
        for (int c = 15; c <= 64; ++c) EXPECT_EQ(cell_at(r, c).attr, HI);
        // Only the two texts change colour, not the whole row.
        EXPECT_EQ(cell_at(r, 13).attr, LO);
        EXPECT_EQ(cell_at(r, 65).attr, LO);
    }
    return found;
}

// Runs the list with the keys, stopping before its closing key so the test
// can look at the window: the key script ends, and the wait throws.
struct Window {
    std::vector<std::string> zips;
    int highlight;
    std::string highlighted_zip;
    int beeps;
};
Window look_after(const std::vector<int>& keys) {
    script_keys(keys);
    EXPECT_THROW(SHOWZIP(), KeyScriptExhausted);
    Window w{shown_zips(), highlight_row(), "", headless_beeps()};
    if (w.highlight > 0) w.highlighted_zip = screen_text(w.highlight, 8, 12);
    return w;
}
}  // namespace

TEST_F(ZipList, WindowOfFiveRecords) {
    make_numbered_table(5);
    Window w = look_after({});
    EXPECT_EQ(w.zips, zips_from(1, 5));
    EXPECT_EQ(w.highlight, 4);
    EXPECT_EQ(screen_text(4, 15, 64), pad("PLACE 1", 50));
    // Frame, dividers, texts and shadow.
    EXPECT_EQ(
        screen_text(0, 4, 68), "┌" + std::string() + [] {
            std::string s;
            for (int i = 0; i < 63; ++i) s += "─";
            return s;
        }() + "┐");
    EXPECT_EQ(screen_text(2, 4, 4), "├");
    EXPECT_EQ(screen_text(2, 68, 68), "┤");
    EXPECT_EQ(screen_text(22, 4, 4), "├");
    EXPECT_EQ(screen_text(22, 5, 5), "─");
    EXPECT_EQ(screen_text(24, 4, 4), "└");
    EXPECT_EQ(screen_text(1, 21, 48), "MRT Zips - Pre-print Version");
    EXPECT_EQ(screen_text(23, 11, 59), "Arrow keys to scroll list, ENTER or ESC to cancel");
    EXPECT_EQ(cell_at(1, 21).attr, LO);
    EXPECT_EQ(cell_at(12, 30).attr, LO);
    for (int r = 1; r <= 24; ++r) {
        EXPECT_EQ(cell_at(r, 69).attr, 0x06) << r;
        EXPECT_EQ(cell_at(r, 70).attr, 0x06) << r;
    }
    EXPECT_EQ(cell_at(0, 69).attr, 0x07);
    EXPECT_EQ(cell_at(0, 3).attr, 0x07);
    EXPECT_FALSE(cursor_visible());
}

TEST_F(ZipList, KeyTableOnFiveRecords) {
    make_numbered_table(5);
    struct Case {
        std::vector<int> keys;
        int row;
        int record;
        int beeps;
    } cases[] = {
        {{DOWN, DOWN, DOWN, DOWN}, 8, 5, 0},
        {{DOWN, DOWN, DOWN, DOWN, DOWN}, 8, 5, 1},  // Down on the last record
        {{UP}, 4, 1, 1},                            // Up on the first
        {{PGDN}, 8, 5, 1},                          // no full next page: beep, last page
        {{END}, 8, 5, 0},
        {{END, HOME}, 4, 1, 0},
        {{PGUP}, 4, 1, 1},
        {{DOWN, DOWN, UP}, 5, 2, 0},
        {{LEFT, RIGHT, INS, F1}, 4, 1, 0},  // other keys do nothing
    };
    for (const Case& c : cases) {
        headless_reset();
        Window w = look_after(c.keys);
        EXPECT_EQ(w.zips, zips_from(1, 5));
        EXPECT_EQ(w.highlight, c.row);
        EXPECT_EQ(w.highlighted_zip, zip_no(c.record));
        EXPECT_EQ(w.beeps, c.beeps);
    }
}

TEST_F(ZipList, PagingOnThirtySixAndThirtyRecords) {
    struct Case {
        int records;
        std::vector<int> keys;
        int first_shown, count, row, record, beeps;
    } cases[] = {
        {36, {PGDN}, 19, 18, 4, 19, 0},
        {36, {PGDN, PGDN}, 19, 18, 21, 36, 1},  // no further full page: beep, highlight on the last
        {36, {PGDN, PGDN, PGUP}, 1, 18, 4, 1, 1},
        {36, {END}, 19, 18, 21, 36, 0},
        {36, {DOWN, DOWN, DOWN, PGDN}, 19, 18, 4, 19, 0},    // k = 3: record 4 + 32 is the 36th
        {36, std::vector<int>(18, DOWN), 2, 18, 21, 19, 0},  // page 2-19, k = 17
        {36, with(std::vector<int>(18, DOWN), PGDN), 19, 18, 21, 36,
         1},  // record 19 + 18 is missing
        {37, with(std::vector<int>(18, DOWN), PGDN), 20, 18, 4, 20, 0},
        {30, {PGDN}, 13, 18, 21, 30, 1},
        {30, {PGDN, DOWN}, 13, 18, 21, 30, 2},
        {30, {PGDN, PGUP}, 1, 18, 4, 1, 2},  // 18 + 17 places back do not exist
        {30, {END, HOME}, 1, 18, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        make_numbered_table(c.records);
        Window w = look_after(c.keys);
        SCOPED_TRACE(testing::Message() << c.records << " records, " << c.keys.size() << " keys");
        EXPECT_EQ(w.zips, zips_from(c.first_shown, c.count));
        EXPECT_EQ(w.highlight, c.row);
        EXPECT_EQ(w.highlighted_zip, zip_no(c.record));
        EXPECT_EQ(w.beeps, c.beeps);
        TearDown();
    }
}

TEST_F(ZipList, ScrollingByOneLine) {
    make_numbered_table(30);
    std::vector<int> down17(17, DOWN);

    Window w = look_after(down17);
    EXPECT_EQ(w.highlight, 21);
    EXPECT_EQ(w.highlighted_zip, zip_no(18));

    // Down on row 21 scrolls the list up and highlights the next record there.
    headless_reset();
    std::vector<int> keys = down17;
    keys.push_back(DOWN);
    w = look_after(keys);
    EXPECT_EQ(w.zips, zips_from(2, 18));
    EXPECT_EQ(w.highlight, 21);
    EXPECT_EQ(w.highlighted_zip, zip_no(19));
    EXPECT_EQ(w.beeps, 0);

    // On that page (beginning with record 2), Up to row 4 and once more
    // scrolls down and highlights the previous record on row 4.
    headless_reset();
    keys.insert(keys.end(), 17, UP);
    keys.push_back(UP);
    w = look_after(keys);
    EXPECT_EQ(w.zips, zips_from(1, 18));
    EXPECT_EQ(w.highlight, 4);
    EXPECT_EQ(w.highlighted_zip, zip_no(1));
    EXPECT_EQ(w.beeps, 0);
}

TEST_F(ZipList, PgUpOnAPageBeginningWithTheSecondRecord) {
    make_numbered_table(30);
    std::vector<int> keys(18, DOWN);  // page 2-19, highlight on row 21
    keys.push_back(PGUP);
    Window w = look_after(keys);
    EXPECT_EQ(w.zips, zips_from(1, 18));
    EXPECT_EQ(w.highlight, 4);
    EXPECT_EQ(w.highlighted_zip, zip_no(1));
    EXPECT_EQ(w.beeps, 1);
}

TEST_F(ZipList, JumpToTheFirstZipBeginningWithACharacter) {
    make_zip_table({pair("40500", "LEXINGTON"), pair("10001", "NEW YORK"), pair("K0A1B", "OTTAWA"),
                    pair("40100", "ANCHORAGE"), pair("60601", "CHICAGO"),
                    pair("40100", "AALBORG")});
    Window w = look_after({'4'});
    EXPECT_EQ(w.zips, (std::vector<std::string>{"40100", "40100", "40500", "60601", "K0A1B", "", "",
                                                "", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(w.highlight, 4);
    EXPECT_EQ(screen_text(4, 15, 21), "AALBORG");
    EXPECT_EQ(w.beeps, 0);

    headless_reset();
    w = look_after({'k'});  // lower case counts as upper case
    EXPECT_EQ(w.zips[0], "K0A1B");
    EXPECT_EQ(w.beeps, 0);

    // No zip begins with 9 (or x): beep, and neither the screen nor the
    // current record changes.
    headless_reset();
    w = look_after({DOWN, DOWN});
    auto before = screen_snapshot();
    headless_reset();
    w = look_after({DOWN, DOWN, '9', 'x', DOWN});
    EXPECT_EQ(w.beeps, 2);
    EXPECT_EQ(w.highlight, 7);
    EXPECT_EQ(w.highlighted_zip, "40500");
    headless_reset();
    look_after({DOWN, DOWN, '9'});
    EXPECT_EQ(screen_snapshot(), before);
}

TEST_F(ZipList, ClosingRestoresScreenColourCursorAndOtherTables) {
    make_numbered_table(30);
    // A run waiting at a prompt: its work table open and positioned.
    make_work_table({"line 1", "line 2", "line 3", "line 4"});
    Table* work = tbl_open_read("MRT.DBF");
    tbl_goto(work, 3);
    put_text(5, 10, "the caller's screen");
    cursor_to(7, 33);
    cursor_show(true);
    auto before = screen_snapshot();
    G.ZIPACTIVE = false;
    bind_hotkey(F8, ACTIZIP);  // F8 has no hot-key effect inside the list

    for (int closing : {ESC, ENTER}) {
        script_keys({PGDN, F8, F7, DOWN, closing});
        SHOWZIP();
        EXPECT_EQ(script_left(), 0u);
        EXPECT_EQ(screen_snapshot(), before);
        EXPECT_EQ(get_color(), "+W/B");
        EXPECT_TRUE(cursor_visible());
        EXPECT_EQ(cursor_row(), 7);
        EXPECT_EQ(cursor_col(), 33);
        EXPECT_FALSE(G.ZIPACTIVE);
        EXPECT_EQ(tbl_recno(work), 3);
        EXPECT_EQ(tbl_get(work, 0).substr(0, 6), "line 3");
    }
    tbl_close(work);
}

TEST_F(ZipList, NoZipsAvailable) {
    struct Case {
        const char* what;
        bool make_empty_table;
    } cases[] = {{"no zip table", false}, {"an empty zip table", true}};
    for (const Case& c : cases) {
        SetUp();
        if (c.make_empty_table) make_zip_table({});
        put_text(11, 30, "under the box");
        auto before = screen_snapshot();
        // While the box waits for its key.
        EXPECT_THROW(SHOWZIP(), KeyScriptExhausted) << c.what;
        EXPECT_EQ(screen_text(11, 30, 47), "No zips available.") << c.what;
        EXPECT_EQ(screen_text(12, 23, 54), "Process a file with Zips On (F8)");
        EXPECT_EQ(screen_text(14, 32, 46), "< press a key >");

        // One key removes it, and the list is not drawn.
        headless_reset();
        set_color("+W/B");
        put_text(11, 30, "under the box");
        script_keys({'x'});
        SHOWZIP();
        EXPECT_EQ(script_left(), 0u);
        EXPECT_EQ(screen_snapshot(), before) << c.what;
        EXPECT_EQ(get_color(), "+W/B");
        EXPECT_EQ(file_exists("MRTZIP.DBF"), c.make_empty_table);
        TearDown();
    }
}

TEST_F(ZipList, MissingOrStaleIndexIsRebuiltSilently) {
    make_numbered_table(5);
    std::filesystem::remove("MRTZIP.NTX");
    Window w = look_after({});
    EXPECT_EQ(w.zips, zips_from(1, 5));
    EXPECT_TRUE(file_exists("MRTZIP.NTX"));
    tbl_close_all();

    // Records another program appended behind the index's back are shown.
    Table* t = tbl_open("MRTZIP.DBF");
    tbl_append_raw(t, pair("10000", "APPENDED").first + pair("10000", "APPENDED").second);
    tbl_close(t);
    headless_reset();
    w = look_after({});
    EXPECT_EQ(w.zips[0], "10000");
    EXPECT_EQ(w.zips[5], zip_no(5));
}
