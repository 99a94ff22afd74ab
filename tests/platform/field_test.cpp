// The field editor, driven through the headless backend.
#include <gtest/gtest.h>

#include "platform/cells.h"
#include "platform/colour.h"
#include "platform/field.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/keys.h"

namespace {
class FieldEdit : public ::testing::Test {
protected:
    void SetUp() override {
        headless_reset();
        // The second colour pair, N/W, is black on light grey and is used for the field being
        // edited; it is the 0x70 checked below.
        set_color("+W/B,N/W");
        field_confirm(true);
        field_status(false);
    }
    void TearDown() override {
        // Both settings outlive a single edit, so they are turned back here for whatever test runs
        // next.
        field_confirm(false);
        field_status(true);
    }
};
}  // namespace

TEST_F(FieldEdit, TypingOverwritesAndEnterKeeps) {
    std::string v = "OLD.ASC     ";
    // Three typed letters replace OLD and the rest of the field stays. The true passed to
    // edit_field turns them into capitals, and the string keeps its length of 12.
    script_text("new");
    script_keys({ENTER});
    EXPECT_EQ(edit_field(12, 62, v, true), ENTER);
    EXPECT_EQ(v, "NEW.ASC     ");
    EXPECT_EQ(v.size(), 12u);
    EXPECT_EQ(cell_at(12, 62), (Cell{'N', 0x70})) << "shown in the enhanced colour";
    EXPECT_EQ(last_key(), ENTER);
}

TEST_F(FieldEdit, WithoutPictureCaseStays) {
    std::string v = "    ";
    script_text("aB");
    script_keys({ENTER});
    edit_field(3, 3, v);
    EXPECT_EQ(v, "aB  ");
}

TEST_F(FieldEdit, ConfirmModeStaysInTheFullField) {
    std::string a = "AB", b = "CD";
    script_text("xyz");  // z overwrites the last position again
    // x and y fill the two positions, z replaces y, and only ENTER leaves the field. The second
    // ENTER passes the other field unchanged.
    script_keys({ENTER, ENTER});
    edit_fields({{1, 1, &a, true}, {2, 1, &b, true}});
    EXPECT_EQ(a, "XZ");
    EXPECT_EQ(b, "CD");
}

TEST_F(FieldEdit, WithoutConfirmTheFullFieldMovesOn) {
    field_confirm(false);
    std::string a = "AB", b = "CD";
    // Here y fills the first field and the edit moves on by itself, so z lands on the C of the
    // second field. One ENTER is then enough to finish.
    script_text("xyz");
    script_keys({ENTER});
    edit_fields({{1, 1, &a, true}, {2, 1, &b, true}});
    EXPECT_EQ(a, "XY");
    EXPECT_EQ(b, "ZD");
}

TEST_F(FieldEdit, EscGivesTheEditedFieldItsOldValue) {
    std::string name = "FAMILY.ASC  ", delim = "\"";
    script_text("x");
    script_keys({ENTER});  // name confirmed as XAMILY.ASC
    script_text("|");
    script_keys({ESC});  // the delimiter edit is undone
    // ESC ends the whole entry but undoes only the field it is pressed in; a field already left
    // with ENTER keeps its new value.
    EXPECT_EQ(edit_fields({{12, 62, &name, true}, {13, 62, &delim, true}}), ESC);
    EXPECT_EQ(name, "XAMILY.ASC  ");
    EXPECT_EQ(delim, "\"");
    EXPECT_EQ(cell_at(13, 62).ch, '"') << "the old value is shown again";
}

TEST_F(FieldEdit, UpGoesBackToThePreviousField) {
    std::string a = "AAAA", b = "B";
    script_keys({ENTER});  // leave a
    script_keys({UP});     // back to a
    script_text("z");
    script_keys({ENTER});  // a done again
    script_text("q");
    script_keys({ENTER});
    edit_fields({{1, 1, &a, true}, {2, 1, &b, true}});
    EXPECT_EQ(a, "ZAAA");
    EXPECT_EQ(b, "Q");
}

TEST_F(FieldEdit, UpOnTheFirstFieldStaysThere) {
    std::string a = "AB";
    script_keys({UP});
    script_text("c");
    script_keys({ENTER});
    edit_field(1, 1, a, true);
    // UP neither ends the entry nor moves the cursor, so c replaces the first letter.
    EXPECT_EQ(a, "CB");
}

TEST_F(FieldEdit, CursorMovesAndDeletes) {
    std::string v = "ABCDE";
    // End goes after the last character in use; here the field is full, so the last position.
    script_keys({RIGHT, RIGHT, DELE, HOME, 'x', END, BACKSPACE, ENTER});
    edit_field(1, 1, v);
    // DELE removes C and leaves "ABDE ", x replaces A, END stops behind the E and BACKSPACE
    // removes it. The characters behind a removed one move left and blanks fill the end, so the
    // length stays 5.
    EXPECT_EQ(v, "xBD  ");
}

TEST_F(FieldEdit, InsertModeShiftsRight) {
    std::string v = "ABC ";
    // In insert mode x pushes ABC to the right into the free blank. The mode lasts beyond one
    // edit, as the next test shows, so the second INS switches it off again.
    script_keys({INS, 'x', INS, ENTER});
    edit_field(1, 1, v);
    EXPECT_EQ(v, "xABC");
}

TEST_F(FieldEdit, NoStatusOnRowZeroWhenSwitchedOff) {
    put_text(0, 0, std::string(80, '='));
    std::string v = "AB";
    script_keys({INS, 'x', ENTER});
    edit_field(5, 5, v);
    EXPECT_EQ(row_text(0), std::string(80, '='));
    field_status(true);
    script_keys({INS, ENTER});  // insert mode back off: the indicator blanks again
    edit_field(5, 5, v);
    EXPECT_EQ(row_text(0).substr(60, 3), "   ");
}

TEST_F(FieldEdit, PgDnEndsTheEntryKeepingTheEdits) {
    std::string a = "A", b = "B";
    script_text("z");
    script_keys({PGDN});
    // PGDN leaves the whole entry at once, so the second field gets no turn, and the key is
    // returned as the reason for leaving.
    EXPECT_EQ(edit_fields({{1, 1, &a, true}, {2, 1, &b, true}}), PGDN);
    EXPECT_EQ(a, "Z");
    EXPECT_EQ(b, "B");
}

namespace {
int g_hot = 0;
void hot() { ++g_hot; }
}  // namespace

TEST_F(FieldEdit, HotKeysKeepWorking) {
    g_hot = 0;
    bind_hotkey(F7, hot);
    std::string v = "  ";
    // F7 runs its routine in the middle of the typing without moving the cursor, so b still lands
    // right behind a.
    script_keys({'a', F7, 'b', ENTER});
    edit_field(1, 1, v);
    EXPECT_EQ(v, "ab");
    EXPECT_EQ(g_hot, 1);
}
