// Creating, appending, positioning and reading tables.
#include "platform/table.h"

#include "table_test_util.h"

using tabletest::ScratchDir;

class TableBasic : public ScratchDir {};

TEST_F(TableBasic, AppendReadAndMoveAcrossBlocks) {
    tbl_create("T.DBF", {{"A", 'C', 3, 0}, {"B", 'C', 200, 0}});
    Table* t = tbl_open("T.DBF");
    EXPECT_TRUE(tbl_eof(t));
    const long n = 3000;  // more than one block of records
    for (long i = 1; i <= n; ++i) {
        tbl_append_blank(t);
        tbl_put(t, "a", std::to_string(i % 1000));
        tbl_put(t, 1, std::string(250, char('a' + i % 26)));  // cut to 200
    }
    tbl_close(t);

    t = tbl_open_read("T.DBF");
    ASSERT_EQ(tbl_count(t), n);
    long seen = 0;
    for (tbl_top(t); !tbl_eof(t); tbl_next(t)) {
        ++seen;
        std::string a = std::to_string(seen % 1000);
        ASSERT_EQ(tbl_get(t, 0), a + std::string(3 - a.size(), ' '));
        ASSERT_EQ(tbl_get(t, "B"), std::string(200, char('a' + seen % 26)));
    }
    EXPECT_EQ(seen, n);
    EXPECT_EQ(tbl_recno(t), n + 1);
    EXPECT_EQ(tbl_get(t, 0), "   ");  // at the end: blank
    tbl_prev(t);
    EXPECT_EQ(tbl_recno(t), n);
    tbl_goto(t, 2);
    tbl_prev(t);
    EXPECT_EQ(tbl_recno(t), 1);
    EXPECT_FALSE(tbl_bof(t));
    tbl_prev(t);
    EXPECT_EQ(tbl_recno(t), 1);
    EXPECT_TRUE(tbl_bof(t));
    tbl_goto(t, 1500);
    EXPECT_EQ(tbl_get(t, 0), "500");
    tbl_close(t);
}

// A table read as a stream (the next block read ahead) gives the same
// records as ever: from start to end, and after jumps back and forth,
// including a jump away while a block is being read ahead.
TEST_F(TableBasic, StreamedReadsGiveEveryRecordInItsPlace) {
    tbl_create("S.DBF", {{"N", 'C', 8, 0}, {"PAD", 'C', 100, 0}});
    Table* t = tbl_open("S.DBF");
    const long n = 70000;  // several streamed blocks and a part of one
    for (long i = 1; i <= n; ++i) {
        char* rec = tbl_append_open(t);
        std::string num = std::to_string(i);
        std::copy(num.begin(), num.end(), rec);
        tbl_append_done(t);
    }
    tbl_close(t);
    auto number_at = [](Table* s) { return std::stol(std::string(tbl_view(s, 0))); };

    t = tbl_open_read("S.DBF");
    tbl_stream_reads(t);
    long seen = 0;
    for (tbl_top(t); !tbl_eof(t); tbl_next(t)) ASSERT_EQ(number_at(t), ++seen);
    EXPECT_EQ(seen, n);
    for (long r : {1L, 50000L, 2L, n, 19000L, 19001L, 40000L, 3L}) {
        tbl_goto(t, r);
        ASSERT_EQ(number_at(t), r);
    }
    tbl_goto(t, 10);
    for (long r = 10; r <= 40000; ++r, tbl_next(t)) ASSERT_EQ(number_at(t), r);
    tbl_close(t);
}

// Streamed appends handed to the writer early (and a table that does not
// stream them): every record reaches the file in its place, and appending
// goes on after a hand-over.
TEST_F(TableBasic, HandedOverAppendsAreWrittenInOrderAndAppendingGoesOn) {
    for (bool streamed : {true, false}) {
        tbl_create("W.DBF", {{"N", 'C', 8, 0}});
        Table* t = tbl_open("W.DBF");
        if (streamed) tbl_stream_appends(t);
        long n = 0;
        for (long part : {1000L, 5L, 0L, 40000L}) {
            for (long i = 0; i < part; ++i) tbl_append_raw(t, std::to_string(++n));
            tbl_hand_over_appends(t);
        }
        tbl_close(t);
        t = tbl_open_read("W.DBF");
        ASSERT_EQ(tbl_count(t), n) << streamed;
        long seen = 0;
        for (tbl_top(t); !tbl_eof(t); tbl_next(t))
            ASSERT_EQ(std::stol(std::string(tbl_view(t, 0))), ++seen) << streamed;
        tbl_close(t);
    }
}

// A skip of n records goes where n single steps go, from every place, the
// beginning marker and the end included.
TEST_F(TableBasic, SkipGoesWhereSingleStepsGo) {
    tbl_create("K.DBF", {{"A", 'C', 4, 0}});
    Table* t = tbl_open("K.DBF");
    for (int i = 0; i < 9; ++i) tbl_append_blank(t);
    for (long from = 1; from <= 10; ++from) {
        for (bool at_bof : {false, true}) {
            for (long n = -1; n <= 12; ++n) {
                auto place = [&] {
                    tbl_goto(t, from);
                    if (at_bof && from == 1) tbl_prev(t);  // before the first record
                };
                place();
                for (long i = 0; i < n; ++i) tbl_next(t);
                long recno = tbl_recno(t);
                bool bof = tbl_bof(t), eof = tbl_eof(t);
                place();
                tbl_skip(t, n);
                EXPECT_EQ(tbl_recno(t), recno) << from << " " << n;
                EXPECT_EQ(tbl_bof(t), bof) << from << " " << n;
                EXPECT_EQ(tbl_eof(t), eof) << from << " " << n;
            }
        }
    }
    tbl_close(t);
}
