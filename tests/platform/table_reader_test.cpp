// The record loops' reader against the table's own cursor: the same records
// and record numbers on every step, across block edges, with and without
// read-ahead, and the same end.
#include <string>

#include "platform/table.h"
#include "platform/table_reader.h"
#include "table_test_util.h"

using tabletest::ScratchDir;

namespace {

constexpr long RECORDS = 10000;  // several blocks of 61-byte records

class TableReaderTest : public ScratchDir {
protected:
    // Closing commits the appended records before the table is opened again for reading, with
    // read-ahead asked for ahead of the first positioning. The caller closes the returned table,
    // and each call makes T.DBF anew.
    Table* make(bool read_ahead) {
        tbl_create("T.DBF", {{"LINER", 'C', 60, 0}, {"MORE", 'C', 3, 0}});
        Table* t = tbl_open("T.DBF");
        for (long i = 1; i <= RECORDS; ++i) {
            tbl_append_blank(t);
            tbl_put(t, 0, "record " + std::to_string(i));
            // A second field filled with text would show up in a view that ran past the 60
            // characters of the first.
            tbl_put(t, 1, "abc");
        }
        tbl_close(t);
        t = tbl_open_read("T.DBF");
        if (read_ahead) tbl_stream_reads(t);
        tbl_top(t);
        return t;
    }
};

}  // namespace

TEST_F(TableReaderTest, StepsAsTheTableCursorDoes) {
    for (bool read_ahead : {false, true}) {
        for (long step : {1L, 7L, 2147L, 2148L, 2149L, 6000L}) {
            Table* t = make(read_ahead);
            TableReader r = tbl_reader(t);
            long expected = 1;
            while (!reader_eof(r)) {
                // The reader and the table's cursor move separately, so both must skip by the same
                // step before the next comparison.
                ASSERT_EQ(reader_recno(r), expected) << step;
                ASSERT_EQ(reader_view(r), tbl_get(t, 0)) << expected;
                EXPECT_EQ(reader_view(r).size(), 60u);
                reader_skip(r, step);
                tbl_skip(t, step);
                // A skip past the last record lands just one beyond it: step 6000 visits 1 and
                // 6001, then 12001 is clipped to 10001.
                expected = std::min(expected + step, RECORDS + 1);
            }
            EXPECT_EQ(reader_recno(r), RECORDS + 1);
            EXPECT_TRUE(tbl_eof(t));
            EXPECT_EQ(reader_view(r), std::string(60, ' '));
            reader_skip(r, 3);  // stays past the end
            EXPECT_EQ(reader_recno(r), RECORDS + 1);

            reader_top(r);
            EXPECT_EQ(reader_recno(r), 1);
            // Record 10 begins with the same eight characters, so the record number above is
            // needed too.
            EXPECT_EQ(reader_view(r).substr(0, 8), "record 1");
            reader_skip(r, 0);
            reader_skip(r, -5);
            EXPECT_EQ(reader_recno(r), 1);
            tbl_close(t);
        }
    }
}

TEST_F(TableReaderTest, EmptyTableIsAtItsEnd) {
    tbl_create("E.DBF", {{"LINER", 'C', 60, 0}});
    Table* t = tbl_open_read("E.DBF");
    tbl_top(t);
    TableReader r = tbl_reader(t);
    EXPECT_TRUE(reader_eof(r));
    // With no records, the position past the end is 0 + 1.
    EXPECT_EQ(reader_recno(r), 1);
    EXPECT_EQ(reader_view(r), std::string(60, ' '));
    tbl_close(t);
}
