// The file list: building it, picking, the key table and the scroll arrows.
#include <cstdio>

#include "app/picker_test_util.h"
#include "platform/keycodes.h"

using namespace picker_test;

namespace {
// Checks how the file list is built, moved through and picked from. P_ARRAY fills G.NEWONE with
// <quit> and the matching names, pick runs the list over it, and G.ACTION tells the outcome: 1
// while the list stays open, 0 after quitting, 2 after picking a file. AESTART and ASTART keep the
// position from one pick to the next, so loops that count keys from the top set them back first.
// The last test needs neither folder nor keys and calls note_pick on a fresh G.
class PickerList : public PickerTest {};
const std::vector<std::string> QUIT_ONLY{"<quit>"};
}  // namespace

TEST_F(PickerList, NamesSortedByCodeAfterQuitAndTheWaitBoxLeavesNoTrace) {
    // By character code a dot comes before digits, digits before capitals and capitals before
    // small letters, hence A.GED, A1.GED, AB.GED, Z.GED, b.ged. A.GEDX shows that the extension
    // must match to its end.
    for (const char* n : {"b.ged", "AB.GED", "A.GED", "A.GEDX", "Z.GED", "A1.GED", "NOTES.TXT"})
        touch(n);
    fs::create_directory("SUB.GED");
    auto before = snapshot();
    P_ARRAY("*.GED");
    EXPECT_EQ(G.NEWONE,
              (std::vector<std::string>{"<quit>", "A.GED", "A1.GED", "AB.GED", "Z.GED", "b.ged"}));
    EXPECT_EQ(snapshot(), before);
    // A folder that does not exist empties the list down to <quit>; the names of the previous call
    // must not stay.
    P_ARRAY("NOWHERE\\*.GED");
    EXPECT_EQ(G.NEWONE, QUIT_ONLY);
}

TEST_F(PickerList, AtMost4096EntriesAndTheLastNameIsDroppedWhenFull) {
    char name[16];
    // 4096 files and <quit> make 4097 entries, one too many, so F4095.GED is the name that falls
    // out.
    for (int i = 0; i < 4096; ++i) {
        std::snprintf(name, sizeof name, "F%04d.GED", i);
        touch(name);
    }
    P_ARRAY("*.GED");
    ASSERT_EQ(G.NEWONE.size(), 4096u);
    EXPECT_EQ(G.NEWONE[1], "F0000.GED");
    EXPECT_EQ(G.NEWONE.back(), "F4094.GED");
    for (int i = 4096; i < 4100; ++i) {
        std::snprintf(name, sizeof name, "F%04d.GED", i);
        touch(name);
    }
    P_ARRAY("*.GED");
    // With 4100 files just the size and the order are checked, not which names are kept.
    EXPECT_EQ(G.NEWONE.size(), 4096u);
    EXPECT_TRUE(std::is_sorted(G.NEWONE.begin() + 1, G.NEWONE.end()));
}

TEST_F(PickerList, OnlyQuitShowsDownArrowsAndDelDoesNothing) {
    start("*.GED");
    ASSERT_EQ(G.NEWONE, QUIT_ONLY);
    EXPECT_FALSE(pick({DELE, HOME, END, 'x'}));
    EXPECT_EQ(G.ACTION, 1);
    // Entry 1 shows the down arrow even when nothing follows it.
    for (int col : {3, 20}) {
        EXPECT_EQ(text_at(6, col, 1), "↓");
        EXPECT_EQ(text_at(20, col, 1), "│");
    }
    EXPECT_TRUE(pick({ENTER}));
    EXPECT_EQ(G.ACTION, 0);
}

TEST_F(PickerList, EscLeftAndEnterOnQuitEndThePicker) {
    touch("A.GED");
    start("*.GED");
    // Esc and Left quit from a file as well. Enter and Right quit on <quit> alone, because on a
    // file they pick it.
    for (auto keys : {std::vector<int>{ESC}, {LEFT}, {ENTER}, {RIGHT}, {DOWN, LEFT}, {DOWN, ESC}}) {
        G.AESTART = G.ASTART = 1;
        EXPECT_TRUE(pick(keys));
        EXPECT_EQ(G.ACTION, 0);
    }
}

TEST_F(PickerList, EnterOnAFileMarksItHidesTheDelLabelAndSetsThePickFields) {
    for (const char* n : {"A.GED", "FAMILY.GED", "Z.GED"}) touch(n);
    start("*.GED");
    for (int pick_key : {ENTER, RIGHT}) {
        G.AESTART = G.ASTART = 1;
        // A pick draws the frame line over the label, so it is put back for the second round to
        // have something to hide.
        put_text(22, 6, "<DEL active>");
        ASSERT_TRUE(pick({DOWN, DOWN, pick_key}));
        EXPECT_EQ(G.ACTION, 2);
        EXPECT_EQ(G.FILETOUSE, "FAMILY.GED");
        EXPECT_EQ(G.READTHIS, "FAMILY.GED");
        // Both names have fixed widths: FAMILY.ASC is padded from 10 to 12 characters and FAMILY
        // from 6 to 8.
        EXPECT_EQ(G.ASCIITOMAK, "FAMILY.ASC  ");
        EXPECT_EQ(G.DBFTOMAKE, "FAMILY  ");
        // FAMILY.GED is entry 3 counted from 1 and stands on screen row 8, two below the first
        // entry, which fits the 2 in ASTART.
        EXPECT_EQ(G.AESTART, 3);
        EXPECT_EQ(G.ASTART, 2);
        EXPECT_EQ(text_at(8, 5, 14), "►FAMILY.GED  ◄");
        EXPECT_EQ(text_at(22, 6, 12), "────────────");
    }
    // The next opening starts on the picked file and clears the old marks.
    ASSERT_TRUE(pick({ENTER}));
    EXPECT_EQ(G.FILETOUSE, "FAMILY.GED");
    EXPECT_EQ(text_at(8, 5, 1), "►");
}

TEST_F(PickerList, HomeEndAndLettersChangeNothingCtrlPgUpAndPgDnJump) {
    for (const char* n : {"A.GED", "B.GED", "C.GED"}) touch(n);
    start("*.GED");
    // Starting on entry 2 of 4 makes a move by HOME or END visible, since Enter would then not
    // pick A.GED.
    G.AESTART = 2;
    ASSERT_TRUE(pick({HOME, END, 'c', 'Q', SPACEBAR, ENTER}));
    EXPECT_EQ(G.FILETOUSE, "A.GED");
    ASSERT_TRUE(pick({CTRL_PGDN, ENTER}));
    EXPECT_EQ(G.FILETOUSE, "C.GED");
    // The jump up lands on <quit>, not on the first file, so Enter ends the list with ACTION 0.
    ASSERT_TRUE(pick({CTRL_PGUP, ENTER}));
    EXPECT_EQ(G.ACTION, 0);
}

TEST_F(PickerList, F8TogglesZipLearningAndTheListStaysOpen) {
    touch("A.GED");
    start("*.GED");
    ASSERT_TRUE(pick({F8, DOWN, ENTER}));
    EXPECT_TRUE(G.ZIPACTIVE);
    EXPECT_EQ(G.ACTION, 2);
    EXPECT_EQ(G.FILETOUSE, "A.GED");
}

TEST_F(PickerList, ScrollArrowsFollowTheCurrentEntry) {
    for (const char* n : {"A.GED", "B.GED", "C.GED"}) touch(n);
    start("*.GED");
    struct Case {
        int entry;
        const char* top;
        const char* bottom;
    };
    // The down arrow stands at the top of the frame and the up arrow at the bottom. Entry 1 of 4
    // has nothing above it and lacks the up arrow; entry 4 has nothing below and lacks the down
    // arrow.
    for (auto c : {Case{1, "↓", "│"}, Case{2, "↓", "↑"}, Case{4, "│", "↑"}}) {
        ARROW4(c.entry);
        for (int col : {3, 20}) {
            EXPECT_EQ(text_at(6, col, 1), c.top) << c.entry;
            EXPECT_EQ(text_at(20, col, 1), c.bottom) << c.entry;
        }
    }
    // The list redraws them after each key.
    EXPECT_FALSE(pick({CTRL_PGDN}));
    EXPECT_EQ(text_at(6, 3, 1), "│");
    EXPECT_EQ(text_at(20, 20, 1), "↑");
}

TEST_F(PickerList, LongNamesAreCutInTheWindowButPickedWhole) {
    touch("VERYLONGFAMILYNAME.GED");
    start("*.GED");
    ASSERT_TRUE(pick({DOWN, ENTER}));
    // The window has 12 columns for a name, 6 to 17, and the closing mark follows in column 18.
    EXPECT_EQ(text_at(7, 6, 13), "VERYLONGFAMI◄");
    EXPECT_EQ(G.FILETOUSE, "VERYLONGFAMILYNAME.GED");
    EXPECT_EQ(G.ASCIITOMAK, "VERYLONG.ASC");
    EXPECT_EQ(G.DBFTOMAKE, "VERYLONG");
}

TEST(NotePick, PathAndProposedNamesFromTheMask) {
    struct Case {
        const char* mask;
        const char* name;
        const char* readthis;
        int wheresl, whereco;
        const char* asc;
        const char* dbf;
    };
    for (auto c : {
             // The proposed names use the part before the first dot: A.B.GED gives A, and README,
             // having no dot, gives an empty stem and so .ASC and eight blanks.
             Case{"B:*.GED", "FAMILY.GED", "B:FAMILY.GED", 0, 2, "FAMILY.ASC  ", "FAMILY  "},
             Case{"C:\\VOR\\MRT\\*.GED", "FAMILY.GED", "C:\\VOR\\MRT\\FAMILY.GED", 11, 2,
                  "FAMILY.ASC  ", "FAMILY  "},
             Case{"*.GED", "FAMILY.GED", "FAMILY.GED", 0, 0, "FAMILY.ASC  ", "FAMILY  "},
             Case{"gen/*.ged", "smith.ged", "gen/smith.ged", 4, 0, "smith.ASC   ", "smith   "},
             Case{"*.*", "README", "README", 0, 0, ".ASC        ", "        "},
             Case{"*.*", "A.B.GED", "A.B.GED", 0, 0, "A.ASC       ", "A       "},
         }) {
        // A fresh G keeps a field that note_pick fails to set from passing with the value of the
        // row before.
        G = SharedState{};
        G.MASKTOUSE = c.mask;
        note_pick(c.name);
        EXPECT_EQ(G.FILETOUSE, c.name);
        EXPECT_EQ(G.READTHIS, c.readthis) << c.mask;
        EXPECT_EQ(G.WHERESL, c.wheresl) << c.mask;
        EXPECT_EQ(G.WHERECO, c.whereco) << c.mask;
        EXPECT_EQ(G.ASCIITOMAK, c.asc) << c.name;
        EXPECT_EQ(G.DBFTOMAKE, c.dbf) << c.name;
    }
}
