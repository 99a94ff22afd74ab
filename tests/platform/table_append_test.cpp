// Appending all records of one table to another by field names.
#include "platform/table.h"
#include "table_test_util.h"

using tabletest::ScratchDir;

class TableAppendFrom : public ScratchDir {};

TEST_F(TableAppendFrom, FieldsByNameCutOrFilledOthersBlank) {
    tbl_create("SRC.DBF", {{"LASTNAME", 'C', 20, 0},
                           {"FIRSTNAME", 'C', 10, 0},
                           {"AGEATDEATH", 'C', 2, 0},
                           {"RESZIP", 'C', 5, 0}});
    Table* s = tbl_open("SRC.DBF");
    for (int i = 0; i < 3000; ++i) {  // more than a block of each table
        tbl_append_blank(s);
        tbl_put(s, "LASTNAME", "NAME" + std::to_string(i));
        tbl_put(s, "FIRSTNAME", "FIRSTNAMES");
        tbl_put(s, "AGEATDEATH", i % 2 ? " 7" : "xx");
        tbl_put(s, "RESZIP", "62704");
    }
    tbl_close(s);

    // The user's table: other order and widths, an extra field, a numeric
    // field of one of our names, no RESZIP; one earlier record.
    tbl_create("USER.DBF", {{"NOTES", 'C', 6, 0},
                            {"firstname", 'C', 4, 0},
                            {"LASTNAME", 'C', 30, 0},
                            {"AGEATDEATH", 'N', 3, 0}});
    Table* u = tbl_open("USER.DBF");
    tbl_append_raw(u, "keep  ANN EARLIER                        71");
    EXPECT_EQ(tbl_append_from(u, "SRC.DBF"), 3000);
    tbl_close(u);

    u = tbl_open_read("USER.DBF");
    ASSERT_EQ(tbl_count(u), 3001);
    EXPECT_EQ(tbl_get(u, "NOTES"), "keep  ");
    EXPECT_EQ(tbl_get(u, "LASTNAME"), "EARLIER" + std::string(23, ' '));
    for (long r : {2L, 3L, 3001L}) {
        tbl_goto(u, r);
        std::string name = "NAME" + std::to_string(r - 2);
        EXPECT_EQ(tbl_get(u, "NOTES"), "      ");
        EXPECT_EQ(tbl_get(u, "FIRSTNAME"), "FIRS");
        EXPECT_EQ(tbl_get(u, "LASTNAME"), name + std::string(30 - name.size(), ' '));
        // A number where the text is one; blank where it is not.
        EXPECT_EQ(tbl_get(u, "AGEATDEATH"), (r - 2) % 2 ? "  7" : "   ") << r;
    }
    tbl_close(u);
}
