// The screen listing on the headless screen: 17 names a screen, the pause
// with its keys, the running-on status, and the end message.
#include <gtest/gtest.h>

#include <fstream>

#include "core/state.h"
#include "engine/listing.h"
#include "engine/single.h"
#include "platform/cells.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"
#include "reports/layout_harness.h"

namespace {

namespace fs = std::filesystem;

// A source file of n persons of 12 lines each after a 3-line header; person
// k is P<k>/LIST/ with the SSN 100-00-<k>.
fs::path write_persons(const fs::path& dir, int n, const std::string& after_trlr = "") {
    fs::path path = dir / "LIST.GED";
    std::ofstream out(path, std::ios::binary);
    out << "0 HEAD\r\n1 SOUR SSDF\r\n1 DEST DISKETTE\r\n";
    for (int k = 1; k <= n; ++k) {
        char ssn[24];
        std::snprintf(ssn, sizeof ssn, "100-00-%04d", k);
        out << "0 @I" << k << "@ INDI\r\n1 NAME P" << k
            << "/LIST/\r\n1 BIRT\r\n2 DATE 1 JAN 1900\r\n2 PLAC Ohio\r\n"
            << "1 DEAT\r\n2 DATE 1 JAN 1970\r\n2 PLAC Ohio\r\n1 NOTE SSN: " << ssn << "\r\n"
            << "1 NOTE Death Residence Localities\r\n1 NOTE Zip Code: 43001\r\n2 CONT "
               "ALEXANDRIA\r\n";
    }
    out << "0 TRLR\r\n" << after_trlr;
    return path;
}

// Holds the following keys back from the key test between records, so
// they are typed only at the next key wait.
constexpr int HOLD_UNTIL_WAIT = 1000000;

std::string name_row(int k) {
    char ssn[24];
    std::snprintf(ssn, sizeof ssn, "100-00-%04d", k);
    std::string name = "LIST, P" + std::to_string(k);
    name.resize(21, ' ');
    return name + "   " + ssn + "    1 JAN 1900";
}

// Columns 25-73 of a row: the listing line.
std::string list_cols(int row) { return row_bytes(row).substr(25, 49); }
// The status text at row 24, column 23, as long as the one expected.
std::string status_cols(const std::string& want) { return row_bytes(24).substr(23, want.size()); }
#define EXPECT_STATUS(want) EXPECT_EQ(status_cols(want), want)

class Listing : public layout_harness::RunFolder {
protected:
    void run_listing(int persons, bool pausing, const std::vector<int>& keys,
                     const std::string& after = "") {
        G.PRINTTYPE = 1;
        open_run(write_persons(dir, persons, after));
        // As the pause question leaves them.
        G.LINECK = pausing;
        G.STOPLETTER = pausing ? " " : "N";
        for (int k : keys) {
            script_hold(HOLD_UNTIL_WAIT);
            script_keys({k});
        }
        single_loop();
    }
};

// The listing line against its layout put together plainly: the name cut
// to 21 characters, three blanks, the number, three blanks, the birth date;
// for the usual widths and for shorter or longer values.
TEST(ListingLine, NameNumberAndBirthDate) {
    const struct {
        const char* cname;
        const char* ss;
        const char* bdate;
    } cases[] = {
        {"JOHNSON, ANNA                 ", "782-70-4238", "11 OCT 1913"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ    ", "123-45-6789", "       1906"},
        {"ABCDEFGHIJKLMNOPQRSTU", "123-45-6789", "   JUL 1906"},
        {"SHORT, NAME", "123-45-6789", "11 OCT 1913"},
        {"JOHNSON, ANNA                 ", "12345", "11 OCT 1913"},
        {"JOHNSON, ANNA                 ", "782-70-4238", "ABT 11 OCT 1913"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        G.CNAME = c.cname;
        G.SS = c.ss;
        G.BDATE = c.bdate;
        const std::string want =
            std::string(c.cname).substr(0, 21) + "   " + c.ss + "   " + c.bdate;
        EXPECT_EQ(listing_text(), want) << c.cname;
    }
}

TEST_F(Listing, PauseAfterSeventeenNamesThenEndMessage) {
    run_listing(20, true, {'x', 'q'});
    EXPECT_EQ(script_left(), 0u);  // one key at the pause, one at the end
    // Names 18-20 overwrote rows 5-7; the rest of the list area is blanked.
    EXPECT_EQ(list_cols(5), name_row(18));
    EXPECT_EQ(list_cols(7), name_row(20));
    for (int row = 8; row <= 22; ++row) EXPECT_EQ(list_cols(row), std::string(49, ' ')) << row;
    // The last person ends on the TRLR line, the last record: 100 per cent.
    EXPECT_STATUS(std::string("<100%,   20 shown - End of Listing - Any key returns >"));
    EXPECT_EQ(G.STOPLETTER, "X");
    EXPECT_FALSE(G.LINECK);
    EXPECT_EQ(last_key(), 'q');
}

TEST_F(Listing, ThePauseShowsItsStatusAndRestoresTheRunStatusLine) {
    G.PRINTTYPE = 1;
    open_run(write_persons(dir, 20));
    G.LINECK = true;
    G.STOPLETTER = " ";
    // F7 is bound as in a run: it acts during the pause, which then goes on.
    static std::string seen_at_pause;
    seen_at_pause.clear();
    bind_hotkey(F7, [] { seen_at_pause = row_bytes(24).substr(23, 55); });
    script_hold(HOLD_UNTIL_WAIT);
    script_keys({F7, ESC});
    single_loop();
    // Cursor on the INDI line of person 18: record 208 of 244.
    EXPECT_EQ(seen_at_pause, "< 85%,   17 shown - Nonstop - ESCape - others 2 con't >");
    EXPECT_EQ(row_bytes(24).substr(4, 74),
              std::string(35, '\xCD') + "< Press ESC to abort >" + std::string(17, '\xCD'));
    EXPECT_TRUE(cursor_visible());
    // Esc stopped the run after the 17th person: no end message, Esc is the last key.
    EXPECT_EQ(last_key(), ESC);
    EXPECT_EQ(G.PROCREC, 17);
    EXPECT_EQ(list_cols(21), name_row(17));
    EXPECT_TRUE(G.LINECK);
}

TEST_F(Listing, NAtThePauseRunsOnWithoutPausesOrEndMessage) {
    run_listing(40, true, {'n'});
    EXPECT_EQ(G.STOPLETTER, "N");
    EXPECT_EQ(G.PROCREC, 40);
    // The second screen (names 18-34) was full: status without numbers' pause.
    EXPECT_STATUS(std::string("< 85%,   34 shown - Press ESCape to abort and return >"));
    EXPECT_FALSE(cursor_visible());
    // Names 35-40 on rows 5-10, names of the screen before below them.
    EXPECT_EQ(list_cols(10), name_row(40));
    EXPECT_EQ(list_cols(11), name_row(24));
}

TEST_F(Listing, ExactlySeventeenNamesBlankTheWholeAreaAtTheEnd) {
    // The pause comes with the last person; the end message follows the loop.
    run_listing(17, true, {' ', ' '});
    EXPECT_EQ(script_left(), 0u);
    for (int row = 5; row <= 22; ++row) EXPECT_EQ(list_cols(row), std::string(49, ' ')) << row;
    EXPECT_STATUS(std::string("<100%,   17 shown - End of Listing - Any key returns >"));
}

TEST_F(Listing, EndMessageAfterTheLoopWhenLinesFollowTheTrailer) {
    run_listing(3, true, {ESC}, "0 @X@ JUNK\r\n");
    EXPECT_STATUS(std::string("< 98%,    3 shown - End of Listing - Any key returns >"));
    EXPECT_EQ(last_key(), ESC);  // Esc at the end message: the run discards its files
    EXPECT_EQ(list_cols(7), name_row(3));
    EXPECT_EQ(list_cols(8), std::string(49, ' '));
}

TEST_F(Listing, FilterThatMatchesNobodyShowsZero) {
    G.SURNAME = "NOBODY";
    run_listing(5, true, {' '});
    EXPECT_STATUS(std::string("<100%,    0 shown - End of Listing - Any key returns >"));
    EXPECT_EQ(list_cols(5), std::string(49, ' '));
}

TEST_F(Listing, ContinuousNeverWaits) {
    run_listing(20, false, {});  // the empty key script would throw at any wait
    EXPECT_EQ(G.PROCREC, 20);
    EXPECT_EQ(list_cols(7), name_row(20));
    EXPECT_EQ(list_cols(8), name_row(4));
}

TEST_F(Listing, EscBetweenRecordsStopsAfterTheCurrentPerson) {
    G.PRINTTYPE = 1;
    open_run(write_persons(dir, 10));
    G.STOPLETTER = "N";
    // One key is read after each person and after each level-0 line stepped
    // over; keys other than Esc have no effect.
    script_keys({'a', 'b', ESC});
    single_loop();
    EXPECT_EQ(G.PROCREC, 2);
    EXPECT_EQ(last_key(), ESC);
}

}  // namespace
